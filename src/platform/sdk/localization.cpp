#include "platform/sdk/localization.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/log.h"

namespace engine {

LocalLocalization::LocalLocalization(const std::filesystem::path& folder,
                                     std::string startingLanguage)
    : current_(startingLanguage.empty() ? kDefaultLanguage : std::move(startingLanguage)) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".json") LoadFile(entry.path());
  }
  if (error) {
    Log::Warning(fmt::format("localization: cannot read '{}': {}; every phrase stays English",
                             folder.string(), error.message()));
  }
}

void LocalLocalization::LoadFile(const std::filesystem::path& file) {
  auto& table = phrases_[file.stem().string()];
  try {
    std::ifstream in(file);
    const nlohmann::json document = nlohmann::json::parse(in);
    for (const auto& [english, text] : document.at("phrases").items())
      table[english] = text.get<std::string>();
  } catch (const std::exception& error) {
    Log::Error(
        fmt::format("localization: '{}' is not a phrase table: {}", file.string(), error.what()));
  }
}

std::string LocalLocalization::Translate(std::string_view phrase) const {
  const auto language = phrases_.find(current_);
  if (language == phrases_.end()) return std::string(phrase);
  const auto text = language->second.find(phrase);
  return text == language->second.end() ? std::string(phrase) : text->second;
}

std::vector<std::string> LocalLocalization::languages() const {
  std::vector<std::string> names;
  for (const auto& [name, table] : phrases_) names.push_back(name);
  return names;
}

}  // namespace engine
