#pragma once

#include <memory>

#include "platform/sdk/ad_mediation.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/games_services.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/notification_package.h"
#include "platform/sdk/vendor_bridge.h"

namespace engine {

class LocalAdMediation;
class LocalGamesServices;
class LocalNotifications;
class LocalVendorBridge;

// The outside services of one launch. It starts with the local stand-ins (the analytics and
// notification ones writing no file); the backend installs others, or a configured stand-in, before
// the first scene loads. The runtime's App keeps it, so it lives exactly as long as the launch.
class Services {
 public:
  Services();
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  AdMediation& ads() { return *ads_; }
  AnalyticsSdk& analytics() { return *analytics_; }
  VendorBridge& vendor() { return *vendor_; }
  GamesServices& games() { return *games_; }
  Localization& localization() { return *localization_; }
  NotificationPackage& notifications() { return *notifications_; }
  // The stand-ins, or null when another implementation is installed.
  LocalAdMediation* adStandIn();
  LocalVendorBridge* vendorStandIn();
  LocalGamesServices* gamesStandIn();
  LocalNotifications* notificationsStandIn();

  void SetAds(std::unique_ptr<AdMediation> ads) { ads_ = std::move(ads); }
  void SetAnalytics(std::unique_ptr<AnalyticsSdk> analytics) { analytics_ = std::move(analytics); }
  void SetVendor(std::unique_ptr<VendorBridge> vendor) { vendor_ = std::move(vendor); }
  void SetGames(std::unique_ptr<GamesServices> games) { games_ = std::move(games); }
  void SetLocalization(std::unique_ptr<Localization> localization) {
    localization_ = std::move(localization);
  }
  void SetNotifications(std::unique_ptr<NotificationPackage> notifications) {
    notifications_ = std::move(notifications);
  }

  // Once a frame (ServicePump): lets the services raise their due events.
  void Update() {
    ads_->Update();
    games_->Update();
    notifications_->Update();
  }

 private:
  std::unique_ptr<AdMediation> ads_;
  std::unique_ptr<AnalyticsSdk> analytics_;
  std::unique_ptr<VendorBridge> vendor_;
  std::unique_ptr<GamesServices> games_;
  std::unique_ptr<Localization> localization_;
  std::unique_ptr<NotificationPackage> notifications_;
};

// Short ways to the services of the current launch, for behaviours.
AdMediation& Ads();
AnalyticsSdk& Analytics();
VendorBridge& Vendor();
GamesServices& Games();
Localization& LocalizationPackage();
NotificationPackage& Notifications();

}  // namespace engine
