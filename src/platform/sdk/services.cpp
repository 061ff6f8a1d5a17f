/*
 * Fills every service slot with a local implementation at construction, so the accessors, which
 * dereference without a test, have an object from the start. The free functions at the end look
 * the service up through the application at each call.
 */
#include "platform/sdk/services.h"

#include "platform/app/application.h"
#include "platform/core/runtime.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/sdk/local_analytics.h"
#include "platform/sdk/local_games_services.h"
#include "platform/sdk/local_notifications.h"
#include "platform/sdk/local_vendor_bridge.h"

namespace engine {

Services::Services()
    : ads_(std::make_unique<LocalAdMediation>()),
      analytics_(std::make_unique<LocalAnalytics>()),
      vendor_(std::make_unique<LocalVendorBridge>()),
      games_(std::make_unique<LocalGamesServices>()),
      localization_(std::make_unique<LocalLocalization>(FindAsset("lang"))),
      notifications_(std::make_unique<LocalNotifications>()) {}

Services::~Services() = default;

// The header only forward-declares the local classes, and dynamic_cast needs their full
// definitions, so these casts are made here.
LocalAdMediation* Services::adStandIn() { return dynamic_cast<LocalAdMediation*>(ads_.get()); }

LocalVendorBridge* Services::vendorStandIn() {
  return dynamic_cast<LocalVendorBridge*>(vendor_.get());
}

LocalGamesServices* Services::gamesStandIn() {
  return dynamic_cast<LocalGamesServices*>(games_.get());
}

LocalNotifications* Services::notificationsStandIn() {
  return dynamic_cast<LocalNotifications*>(notifications_.get());
}

// Fetch the reference anew rather than keep it: SetAds and its like destroy the service they
// replace.
AdMediation& Ads() { return Application().services().ads(); }
AnalyticsSdk& Analytics() { return Application().services().analytics(); }
VendorBridge& Vendor() { return Application().services().vendor(); }
GamesServices& Games() { return Application().services().games(); }
Localization& LocalizationPackage() { return Application().services().localization(); }
NotificationPackage& Notifications() { return Application().services().notifications(); }

}  // namespace engine
