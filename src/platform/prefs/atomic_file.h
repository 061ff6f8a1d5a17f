#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Replaces file with contents so that a crash or power loss at any moment leaves either the
// old file or the new one whole, never a mix: the contents go to a temporary file beside it,
// are flushed to the disk, and the temporary file is renamed over the old one. The folder
// must exist. Returns "" or why it failed (the old file is then left as it was).
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view contents);
// The same with contents given in parts, one after the other (a large file need not be put
// together in memory first).
std::string WriteFileAtomically(const std::filesystem::path& file,
                                const std::vector<std::string_view>& parts);
// The same with a copy of the regular file from, read a piece at a time.
std::string CopyFileAtomically(const std::filesystem::path& from,
                               const std::filesystem::path& file);

}  // namespace engine
