#pragma once

#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/sdk/local_vendor_bridge.h"
#include "platform/sdk/service_pump.h"
#include "platform/sdk/services.h"
#include "services/ot_ads_manager.h"
#include "support/engine_fixture.h"

namespace game::testing {

// A scene with the service pump and an ad manager, over the local stand-ins of a new launch.
class AdsFixture : public meadow_test::EngineFixture {
 protected:
  AdsFixture() {
    scene().CreateObject("ServicePump").AddComponent<engine::ServicePump>();
    managerObject = &scene().CreateObject("OTAdsManager");
    manager = &managerObject->AddComponent<OTAdsManager>();
  }

  engine::LocalAdMediation& standIn() { return *runtime.app().services().adStandIn(); }
  engine::LocalVendorBridge& vendor() { return *runtime.app().services().vendorStandIn(); }

  // Every ad record as "op" or "op placement".
  std::vector<std::string> AdCalls() const { return sink.AdCalls(); }
  // The placements of the interstitials asked to show, in order.
  std::vector<std::string> Interstitials() const {
    std::vector<std::string> shown;
    for (const auto& r : sink.OfKind("ad")) {
      if (r["op"] == "showInterstitial") shown.push_back(r["placement"].get<std::string>());
    }
    return shown;
  }
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : AdCalls()) n += c == call ? 1 : 0;
    return n;
  }

  engine::GameObject* managerObject = nullptr;
  OTAdsManager* manager = nullptr;
};

}  // namespace game::testing
