#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces file with contents so that a crash or power loss at any moment leaves either the
// old file or the new one whole, never a mix: the contents go to a temporary file beside it,
// are flushed to the disk, and the temporary file is renamed over the old one. The folder
// must exist. Returns "" or why it failed (the old file is then left as it was).
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view contents);

}  // namespace engine
