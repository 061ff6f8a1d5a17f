/*
 * Carries a behaviour's requests to its scene, which holds the delayed calls and routines.
 * Operations are looked up by name in the class's table: CallOperation converts the argument and
 * runs one at once, while the Invoke family checks the name and hands it to the scene's delayed
 * calls. The behaviour must first be attached to an object in a scene, since nearly everything
 * here goes through gameObject().scene().
 */
#include "platform/core/behaviour.h"

#include <fmt/format.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace engine {

const OperationTable& Behaviour::operations() const {
  // One table serves every class that does not override this, so className() reports "Behaviour"
  // for them.
  static const OperationTable empty = OperationTable::Of<Behaviour>("Behaviour", {});
  return empty;
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  // Stored before the check, so a change made while the object is hidden or the behaviour not yet
  // created is kept without Show or Hide being called.
  enabled_ = enabled;
  if (!gameObject().activeInHierarchy() || !created_) return;
  if (enabled) {
    gameObject().scene().Show(*this);
  } else {
    gameObject().scene().Hide(*this);
  }
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

bool Behaviour::CallOperation(std::string_view name, const OpArg& arg) {
  const OperationTable::Entry* entry = operations().Find(name);
  if (entry == nullptr) {
    Log::Error(fmt::format("{}: no operation named '{}'", className(), name));
    return false;
  }
  OpArg converted;
  if (!ConvertArg(arg, entry->kind, converted)) {
    Log::Error(fmt::format("{}.{}: expected {}", className(), name, ToString(entry->kind)));
    return false;
  }
  gameObject().scene().Guarded(*this, entry->name.c_str(), [&] { entry->call(*this, converted); });
  return true;
}

namespace {

// Checks at scheduling time, so a wrong name or an operation that needs an argument is logged
// under the calling method's name and nothing is scheduled.
bool CheckDelayedName(const Behaviour& b, std::string_view name, const char* what) {
  const OperationTable::Entry* entry = b.operations().Find(name);
  if (entry == nullptr) {
    Log::Error(fmt::format("{}.{}: no operation named '{}'", b.className(), what, name));
    return false;
  }
  if (entry->kind != OpArgKind::kNone) {
    Log::Error(fmt::format("{}.{}: '{}' takes {}, a delayed call passes none", b.className(), what,
                           name, ToString(entry->kind)));
    return false;
  }
  return true;
}

}  // namespace

void Behaviour::Invoke(std::string_view name, double delay) {
  if (!CheckDelayedName(*this, name, "Invoke")) return;
  gameObject().scene().delayedCalls().Schedule(*this, std::string(name), delay, 0.0, false);
}

void Behaviour::InvokeRepeating(std::string_view name, double delay, double period) {
  if (!CheckDelayedName(*this, name, "InvokeRepeating")) return;
  // A single call is scheduled with period 0.0, so a repeating one needs more than that; 0 or -1
  // is logged and dropped.
  if (period <= 0.0) {
    Log::Error(fmt::format("{}.InvokeRepeating('{}'): the period must be above 0, got {}",
                           className(), name, period));
    return;
  }
  gameObject().scene().delayedCalls().Schedule(*this, std::string(name), delay, period, false);
}

void Behaviour::InvokeRealtime(std::string_view name, double delay) {
  if (!CheckDelayedName(*this, name, "InvokeRealtime")) return;
  gameObject().scene().delayedCalls().Schedule(*this, std::string(name), delay, 0.0, true);
}

void Behaviour::CancelInvoke() { gameObject().scene().delayedCalls().CancelAll(*this); }

void Behaviour::CancelInvoke(std::string_view name) {
  gameObject().scene().delayedCalls().Cancel(*this, name);
}

bool Behaviour::IsInvoking(std::string_view name) const {
  return gameObject().scene().delayedCalls().IsPending(*this, name);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  // Only the object's state counts here: a disabled behaviour on an active object can still start
  // a routine. A refused one gets an empty handle.
  if (!gameObject().activeInHierarchy() || gameObject().isDestroyed()) {
    Log::Error(fmt::format("{}.StartRoutine: the object '{}' is hidden; the routine does not run",
                           className(), gameObject().name()));
    return {};
  }
  return gameObject().scene().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { gameObject().scene().routines().Stop(handle); }

void Behaviour::StopAllRoutines() { gameObject().scene().routines().StopAll(*this); }

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
  return gameObject().scene().routines().IsRunning(handle);
}

}  // namespace engine
