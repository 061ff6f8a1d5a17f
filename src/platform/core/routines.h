#pragma once

#include <vector>

#include "platform/core/routine.h"

namespace engine {

class Behaviour;

// The routines of a scene. A routine that is stopped while it is running (it hid its own
// object, say) is ended when it next suspends.
class Routines {
 public:
  Routines() = default;
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;
  ~Routines();

  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Behaviour& owner);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t count() const;

  // Resumes every routine that was waiting before this step began and whose wait is over.
  void ResumeDue(double scaledNow, double realNow, long long frame);

 private:
  struct Entry {
    std::uint64_t id;
    Behaviour* owner;
    Routine::Handle handle;
    bool running = false;
    bool stopped = false;
  };
  bool IsDue(const Entry& entry, double scaledNow, double realNow, long long frame) const;
  // Resumes entry i; ends it when it finished, failed or was stopped meanwhile.
  void Resume(std::size_t i);
  void End(Entry& entry);
  void Compact();

  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
  int resuming_ = 0;
};

}  // namespace engine
