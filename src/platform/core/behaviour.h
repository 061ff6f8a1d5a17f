#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/operations.h"
#include "platform/core/routine.h"

namespace engine {

struct Contact;

// A component with game logic. The scene calls its hooks at fixed moments of the frame (see
// core_runtime.h for the frame order); every hook is optional.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  // Disabling stops the every-frame and physics-step hooks; routines and delayed calls go on.
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  std::string_view className() const override { return operations().className(); }
  Behaviour* AsBehaviour() override { return this; }
  // The class's named operations. Classes with operations return a static table.
  virtual const OperationTable& operations() const;

  // Runs a named operation now. An unknown name or a wrong argument is logged; returns false.
  bool CallOperation(std::string_view name, const OpArg& arg = {});

  // Delayed calls of a named operation (taking no argument) of this behaviour, counted in
  // scaled time (or real time with InvokeRealtime). They keep running while the object is
  // hidden; a new one never cancels a pending one.
  void Invoke(std::string_view name, double delay);
  void InvokeRepeating(std::string_view name, double delay, double period);
  void InvokeRealtime(std::string_view name, double delay);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

 protected:
  // Once, when the behaviour comes into being on an active object: at once inside
  // instantiate or AddComponent, at the end of scene loading, or when a hidden object is
  // first shown.
  virtual void OnCreate() {}
  // Once, in the first-frame step of the first frame in which the behaviour is active and
  // enabled, before its first OnFrame.
  virtual void OnFirstFrame() {}
  // At once inside SetActive/SetEnabled whenever the behaviour becomes active and enabled.
  virtual void OnShown() {}
  // At once whenever it stops being active and enabled, and before it is destroyed.
  virtual void OnHidden() {}
  // Every frame, while active and enabled, after the physics steps and first-frame hooks.
  virtual void OnFrame() {}
  // Every physics step (0.02 s of scaled time), while active and enabled.
  virtual void OnPhysicsStep() {}
  // Contacts of this object's colliders (and of child colliders, for an object with a rigid
  // body), during the physics step.
  virtual void OnContactEnter(const Contact&) {}
  virtual void OnContactStay(const Contact&) {}
  virtual void OnContactExit(const Contact&) {}
  // Once, when the object is removed at the end of the frame or the scene is unloaded.
  virtual void OnDestroyed() {}

 private:
  friend class Scene;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool shown_ = false;  // OnShown ran last (not OnHidden)
};

}  // namespace engine
