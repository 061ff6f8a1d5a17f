#include "services/game_config.h"

#include <fmt/format.h>

#include <fstream>

#include "platform/app/application.h"
#include "platform/core/log.h"

namespace game {

namespace {

constexpr const char* kFileName = "config.json";

void Read(const engine::Json& document, const char* key, std::string& value) {
  const auto it = document.find(key);
  if (it != document.end() && it->is_string()) {
    value = it->get<std::string>();
    return;
  }
  engine::Log::Warning(fmt::format("configuration: no text value '{}' in {}", key, kFileName));
}

engine::Json Load() {
  const auto path = engine::FindAsset(kFileName);
  std::ifstream in(path);
  engine::Json document = engine::Json::parse(in, nullptr, false);
  if (document.is_object()) return document;
  engine::Log::Warning(fmt::format("configuration: cannot read '{}'", path.string()));
  return engine::Json::object();
}

}  // namespace

GameConfig GameConfig::FromJson(const engine::Json& document) {
  GameConfig config;
  Read(document, "storeBaseAddress", config.storeBaseAddress);
  Read(document, "supportEmail", config.supportEmail);
  Read(document, "vendorUtilityClass", config.vendorUtilityClass);
  return config;
}

const GameConfig& GameConfig::Get() {
  static const GameConfig config = FromJson(Load());
  return config;
}

}  // namespace game
