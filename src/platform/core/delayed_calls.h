#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Behaviour;

// The time-ordered queue of delayed calls of named operations, served at one point of the
// frame. A repeating call carries its remainder over (due += period), so it keeps its rhythm.
class DelayedCalls {
 public:
  void Schedule(Behaviour& target, std::string name, double delay, double period, bool realtime);
  void Cancel(const Behaviour& target, std::string_view name);
  void CancelAll(const Behaviour& target);
  bool IsPending(const Behaviour& target, std::string_view name) const;
  std::size_t size() const { return calls_.size(); }

  // Runs every call that was scheduled before this step began and is due, in due order; a
  // repeating call runs as many times as its period fits.
  void RunDue(double scaledNow, double realNow);

 private:
  struct Call {
    Behaviour* target;
    std::string name;
    double due;
    double period;  // 0: once
    bool realtime;
    std::uint64_t sequence;
    bool cancelled = false;
  };
  int NextDue(double scaledNow, double realNow, std::uint64_t cutoff) const;

  std::vector<Call> calls_;
  std::uint64_t nextSequence_ = 1;
};

}  // namespace engine
