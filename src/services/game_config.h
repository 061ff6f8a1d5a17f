#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/trace.h"

namespace game {

// The game's configuration values: identifiers and addresses of outside services, read from
// assets/config.json (placeholder addresses under example.org until real ones exist).
struct GameConfig {
  std::string storeBaseAddress;    // the app store, without the /store/apps/details path
  std::string supportEmail;        // where feedback e-mails go
  std::string vendorUtilityClass;  // fully qualified name of the ad vendor's utility class
  std::string privacyLink;         // the privacy-policy page
  std::string privacyTextLink;     // the plain-text version of the privacy notice
  // The application identifiers of the maker's three other games, for their store pages.
  std::vector<std::string> siblingGameIds;
  // The daily reminder: hours from a start to it, and its text. Without hours there is none.
  std::optional<int> reminderHours;
  std::string reminderText;

  // The store's details page of the application with that identifier.
  std::string StorePage(const std::string& identifier) const;

  // Read once from assets/config.json. A missing or damaged file, or a missing value, is
  // logged and leaves that value empty.
  static const GameConfig& Get();
  // The values of one configuration document, for Get and for tests.
  static GameConfig FromJson(const engine::Json& document);
};

}  // namespace game
