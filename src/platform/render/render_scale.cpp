#include "platform/render/render_scale.h"

#include <algorithm>

namespace engine {

RenderScaleControl::RenderScaleControl(double budgetMs, float fixed)
    : budgetMs_(budgetMs), fixed_(fixed > 0.0f) {
  if (fixed_) scale_ = std::clamp(fixed, kMin, 1.0f);
  costs_.reserve(kWindow);
}

float RenderScaleControl::Update(double frameMs) {
  if (fixed_) return scale_;
  costs_.push_back(frameMs);
  if (static_cast<int>(costs_.size()) < kWindow) return scale_;
  std::sort(costs_.begin(), costs_.end());
  const double p90 = costs_[costs_.size() * 9 / 10];
  costs_.clear();
  if (sinceUp_ >= 0) ++sinceUp_;
  if (p90 > budgetMs_) {
    if (sinceUp_ >= 0 && sinceUp_ <= kQuickFall) upWaits_ = std::min(kMaxWaits, upWaits_ * 2);
    sinceUp_ = -1;
    scale_ = std::max(kMin, scale_ - kStep);
    roomyWindows_ = 0;
    return scale_;
  }
  if (sinceUp_ >= kSettled) {
    upWaits_ = 2;
    sinceUp_ = -1;
  }
  // The next step up draws (up / now) squared as many pixels; the frame must have room for
  // them with a tenth to spare, as if all of its cost were pixels.
  const float up = std::min(1.0f, scale_ + kStep);
  const double room = budgetMs_ * 0.9 * (scale_ / up) * (scale_ / up);
  roomyWindows_ = up > scale_ && p90 < room ? roomyWindows_ + 1 : 0;
  if (roomyWindows_ >= upWaits_) {
    scale_ = up;
    roomyWindows_ = 0;
    sinceUp_ = 0;
  }
  return scale_;
}

}  // namespace engine
