/*
 * Keeps suspended coroutines for behaviours and resumes them as their waits end. Start runs a
 * routine at once up to its first suspension; after that ResumeDue, called with the current clocks
 * and frame number, picks the due ones. Ended entries keep their slot with an empty handle, so
 * indexes stay valid while routines start or stop others, and Compact drops them once no resume
 * pass is under way.
 */
#include "platform/core/routines.h"

#include <fmt/format.h>
#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"

namespace engine {

namespace {
// Clock comparisons allow for the rounding of many small frame times added up.
constexpr double kClockSlack = 1e-9;
}  // namespace

Routines::~Routines() {
  for (Entry& entry : entries_) {
    if (entry.handle) entry.handle.destroy();
  }
}

RoutineHandle Routines::Start(Behaviour& owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  const std::uint64_t id = nextId_++;
  entries_.push_back({id, &owner, handle});
  Resume(entries_.size() - 1);
  return RoutineHandle{id};
}

void Routines::Stop(RoutineHandle handle) {
  for (Entry& entry : entries_) {
    if (entry.id == handle.id && entry.handle) {
      // A coroutine may not be destroyed while it executes, so a routine that stops itself is only
      // marked here, and Resume ends it once control comes back.
      entry.stopped = true;
      if (!entry.running) End(entry);
    }
  }
}

void Routines::StopAll(const Behaviour& owner) {
  for (Entry& entry : entries_) {
    if (entry.owner == &owner && entry.handle) {
      entry.stopped = true;
      if (!entry.running) End(entry);
    }
  }
}

bool Routines::IsRunning(RoutineHandle handle) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.id == handle.id && e.handle && !e.stopped; });
}

std::size_t Routines::count() const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle && !e.stopped; }));
}

bool Routines::IsDue(const Entry& entry, double scaledNow, double realNow, long long frame) const {
  if (!entry.handle || entry.stopped || entry.running) return false;
  const auto& promise = entry.handle.promise();
  // A routine that suspended in frame 7 is not resumed before frame 8, even if its wait has
  // already run out.
  if (frame <= promise.suspendedFrame) return false;
  switch (promise.waitKind) {
    // With waitUntil 2.0 and a clock at 1.9999999999, the slack makes the routine due now and not
    // a frame late.
    case Routine::WaitKind::kScaled: return scaledNow + kClockSlack >= promise.waitUntil;
    case Routine::WaitKind::kRealtime: return realNow + kClockSlack >= promise.waitUntil;
    case Routine::WaitKind::kNextFrame: return true;
  }
  return false;
}

void Routines::ResumeDue(double scaledNow, double realNow, long long frame) {
  ++resuming_;
  // Routines started during this pass have already had their first run in Start, so the pass stops
  // at the old size.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (IsDue(entries_[i], scaledNow, realNow, frame)) Resume(i);
  }
  // Only the outermost pass compacts; erasing earlier would shift the entries that an outer loop
  // still indexes.
  if (--resuming_ == 0) Compact();
}

void Routines::Resume(std::size_t i) {
  entries_[i].running = true;
  Routine::Handle handle = entries_[i].handle;
  handle.resume();
  // The vector may have grown while the routine ran; index it again.
  Entry& entry = entries_[i];
  entry.running = false;
  if (handle.promise().error) {
    try {
      std::rethrow_exception(handle.promise().error);
    } catch (const std::exception& e) {
      Log::Error(fmt::format("{} routine threw: {}", entry.owner->className(), e.what()));
    } catch (...) {
      Log::Error(fmt::format("{} routine threw an unknown exception", entry.owner->className()));
    }
    End(entry);
  } else if (handle.done() || entry.stopped) {
    End(entry);
  }
}

void Routines::End(Entry& entry) {
  if (entry.handle) entry.handle.destroy();
  entry.handle = {};
  entry.stopped = true;
}

void Routines::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return !e.handle && !e.running; });
}

}  // namespace engine
