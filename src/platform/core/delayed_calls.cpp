/*
 * Keeps delayed calls in an unsorted list and finds the next one by scanning it. Schedule turns a
 * delay into an absolute due time on the scaled or the real clock, and RunDue serves whatever
 * NextDue picks. Cancelling only marks an entry, so positions hold while operations run; RunDue
 * drops marked entries last.
 */
#include "platform/core/delayed_calls.h"

#include <fmt/format.h>
#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/core_runtime.h"
#include "platform/core/log.h"

namespace engine {

namespace {
constexpr double kClockSlack = 1e-9;
}

void DelayedCalls::Schedule(Behaviour& target, std::string name, double delay, double period,
                            bool realtime) {
  const Time& clock = CoreRuntime::Get().time();
  const double now = realtime ? clock.realtime() : clock.time();
  calls_.push_back({&target, std::move(name), now + std::max(0.0, delay), std::max(0.0, period),
                    realtime, nextSequence_++});
}

void DelayedCalls::Cancel(const Behaviour& target, std::string_view name) {
  for (Call& call : calls_) {
    if (call.target == &target && call.name == name) call.cancelled = true;
  }
}

void DelayedCalls::CancelAll(const Behaviour& target) {
  for (Call& call : calls_) {
    if (call.target == &target) call.cancelled = true;
  }
}

bool DelayedCalls::IsPending(const Behaviour& target, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.target == &target && c.name == name;
  });
}

int DelayedCalls::NextDue(double scaledNow, double realNow, std::uint64_t cutoff) const {
  int best = -1;
  double bestLateness = 0.0;
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    const Call& c = calls_[i];
    if (c.cancelled || c.sequence >= cutoff) continue;
    // Lateness makes the two clocks comparable: a scaled call 0.3 s late runs before a real-time
    // one 0.1 s late.
    const double lateness = (c.realtime ? realNow : scaledNow) - c.due;
    if (lateness + kClockSlack < 0.0) continue;
    if (best < 0 || lateness > bestLateness ||
        (lateness == bestLateness &&
         c.sequence < calls_[static_cast<std::size_t>(best)].sequence)) {
      best = static_cast<int>(i);
      bestLateness = lateness;
    }
  }
  return best;
}

void DelayedCalls::RunDue(double scaledNow, double realNow) {
  // Calls scheduled by the operations below get this number or higher, so a zero-delay call that
  // reschedules itself waits for the next RunDue.
  const std::uint64_t cutoff = nextSequence_;
  for (int i = NextDue(scaledNow, realNow, cutoff); i >= 0;
       i = NextDue(scaledNow, realNow, cutoff)) {
    Call& call = calls_[static_cast<std::size_t>(i)];
    Behaviour* target = call.target;
    // Copied because a Schedule inside the operation can reallocate calls_.
    const std::string name = call.name;
    if (call.period > 0.0) {
      // With period 0.5 and due 1.0, a clock at 2.1 runs the call for 1.0, 1.5 and 2.0 and leaves
      // 2.5 waiting.
      call.due += call.period;
    } else {
      call.cancelled = true;
    }
    target->CallOperation(name);  // may schedule or cancel calls; call is not used after this
  }
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

}  // namespace engine
