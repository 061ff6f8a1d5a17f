#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Where the game keeps its durable files on the desktop: $XDG_DATA_HOME/meadow-dash when that
// variable holds an absolute path, otherwise ~/.local/share/meadow-dash (the home folder from
// HOME, or else the password database). Empty when no home folder is known.
std::filesystem::path DefaultDataFolder();

// Makes sure folder exists as a directory, creating it and any missing parents with
// permissions 0700 (settings are the player's own). Never throws; on failure error says why.
bool EnsureFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace engine
