#pragma once

#include "platform/core/behaviour.h"

namespace game {

// The store screen's back button: asks for an interstitial on the way out.
class StoreBackClick : public engine::Behaviour {
 public:
  const engine::OperationTable& operations() const override;
  void BackBtbCallBack();
};

}  // namespace game
