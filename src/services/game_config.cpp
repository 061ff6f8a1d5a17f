/*
 * Reads the game's settings from a JSON file once and serves the same object from then on. Get has
 * Load find, read and parse the file, then FromJson copies the keys it can use. A missing file, or
 * a missing or mistyped key, costs a warning and leaves the defaults in place.
 */
#include "services/game_config.h"

#include <fmt/format.h>

#include <limits>
#include <optional>

#include "platform/app/application.h"
#include "platform/app/files.h"
#include "platform/core/log.h"

namespace game {

namespace {

constexpr const char* kFileName = "config.json";

// Writes to value only on success, so the caller's default survives a missing key or one of
// another type.
void Read(const engine::Json& document, const char* key, std::string& value) {
  const auto it = document.find(key);
  if (it != document.end() && it->is_string()) {
    value = it->get<std::string>();
    return;
  }
  engine::Log::Warning(fmt::format("configuration: no text value '{}' in {}", key, kFileName));
}

void ReadList(const engine::Json& document, const char* key, std::vector<std::string>& values) {
  const auto it = document.find(key);
  if (it != document.end() && it->is_array()) {
    for (const auto& value : *it) {
      // Elements that are not text are passed over without a warning: ["a", 5, "b"] adds "a" and
      // "b".
      if (value.is_string()) values.push_back(value.get<std::string>());
    }
    return;
  }
  engine::Log::Warning(fmt::format("configuration: no list '{}' in {}", key, kFileName));
}

void ReadInt(const engine::Json& document, const char* key, std::optional<int>& value) {
  const auto it = document.find(key);
  // The range is checked in long long before narrowing: 3000000000 is a whole number but does not
  // fit an int, so it is refused. So is 24.0, which JSON parsing stores as a floating-point
  // number.
  if (it != document.end() && it->is_number_integer() &&
      it->get<long long>() >= std::numeric_limits<int>::min() &&
      it->get<long long>() <= std::numeric_limits<int>::max()) {
    value = it->get<int>();
    return;
  }
  engine::Log::Warning(fmt::format("configuration: no whole number '{}' in {}", key, kFileName));
}

// The document, or nothing (said in one line) when there is none to read.
std::optional<engine::Json> Load() {
  const auto path = engine::FindAsset(kFileName);
  std::string text;
  std::string error;
  const auto read = engine::ReadRegularFile(path, engine::kMaxAssetBytes, text, error);
  // A missing file gets its message here; other failures are logged with the text the read left in
  // error.
  if (read == engine::FileRead::kMissing) error = "'" + path.string() + "' is missing";
  if (read != engine::FileRead::kRead) {
    engine::Log::Warning(fmt::format("configuration: {}; using the defaults", error));
    return std::nullopt;
  }
  // With exceptions turned off, malformed text yields a discarded value, which is not an object
  // and so ends in the warning below.
  engine::Json document = engine::Json::parse(text, nullptr, false);
  if (document.is_object()) return document;
  engine::Log::Warning(
      fmt::format("configuration: '{}' is not a JSON object; using the defaults", path.string()));
  return std::nullopt;
}

}  // namespace

GameConfig GameConfig::FromJson(const engine::Json& document) {
  GameConfig config;
  Read(document, "storeBaseAddress", config.storeBaseAddress);
  Read(document, "supportEmail", config.supportEmail);
  Read(document, "vendorUtilityClass", config.vendorUtilityClass);
  Read(document, "privacyLink", config.privacyLink);
  Read(document, "privacyTextLink", config.privacyTextLink);
  ReadList(document, "siblingGameIds", config.siblingGameIds);
  ReadInt(document, "reminderHours", config.reminderHours);
  Read(document, "reminderText", config.reminderText);
  return config;
}

std::string GameConfig::StorePage(const std::string& identifier) const {
  std::string base = storeBaseAddress;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/store/apps/details?id=" + identifier;
}

const GameConfig& GameConfig::Get() {
  // The initialiser runs on the first call only, so later changes to the file are not seen, and
  // the returned reference stays valid until static objects are destroyed at exit.
  static const GameConfig config = [] {
    const auto document = Load();
    return document ? FromJson(*document) : GameConfig{};
  }();
  return config;
}

}  // namespace game
