#include "platform/backend/sdl/device_input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/runtime.h"
#include "platform/core/scene.h"

namespace engine::sdl {

namespace {

constexpr int kMouseFinger = 0;
constexpr int kSwipeFinger = 9;
constexpr int kSwipeSteps = 4;
constexpr float kSwipePixels = 300.0f;
constexpr float kStandardGravity = 9.80665f;
constexpr float kStickDeadZone = 0.25f;

glm::vec2 Screen(const Runtime& runtime) {
  const App& app = const_cast<Runtime&>(runtime).app();
  return {static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight())};
}

}  // namespace

DeviceInput::DeviceInput() {
  for (int i = 0; i < SDL_NumJoysticks() && controller_ == nullptr; ++i) OpenController(i);
}

DeviceInput::~DeviceInput() {
  if (controller_ != nullptr) SDL_GameControllerClose(controller_);
}

void DeviceInput::OpenController(int index) {
  if (controller_ != nullptr || !SDL_IsGameController(index)) return;
  controller_ = SDL_GameControllerOpen(index);
  if (controller_ == nullptr) return;
  sensor_ = SDL_GameControllerHasSensor(controller_, SDL_SENSOR_ACCEL) &&
            SDL_GameControllerSetSensorEnabled(controller_, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
}

void DeviceInput::BeginFrame(Runtime& runtime) {
  begun_.clear();
  moved_.clear();
  for (const Deferred& d : std::exchange(deferred_, {})) Deliver(d, runtime);
  if (swipe_.empty()) return;
  for (const Step& step : swipe_.front())
    runtime.input().TouchEvent(step.phase, step.position, kSwipeFinger);
  swipe_.pop_front();
}

// A finger from the centre, up or down the screen over a few frames, as a player would.
void DeviceInput::QueueSwipe(Runtime& runtime, bool up) {
  if (!swipe_.empty()) return;
  const glm::vec2 centre = Screen(runtime) * 0.5f;
  const glm::vec2 step(0.0f, (up ? 1.0f : -1.0f) * kSwipePixels / kSwipeSteps);
  swipe_.push_back({{TouchPhase::kBegan, centre}});
  for (int i = 1; i <= kSwipeSteps; ++i)
    swipe_.push_back({{TouchPhase::kMoved, centre + step * static_cast<float>(i)}});
  swipe_.push_back({{TouchPhase::kEnded, centre + step * static_cast<float>(kSwipeSteps)}});
}

// The pause key works the control a player would tap: the pause menu's Resume when it is
// open, else the HUD's pause button. A tap at its centre, so whatever covers it takes it.
void DeviceInput::TapPauseControl(Runtime& runtime) {
  Scene* scene = runtime.scene();
  if (scene == nullptr) return;
  GameObject* control = scene->Find("PausePanel") ? scene->Find("ui:Resume") : nullptr;
  if (control == nullptr) control = scene->Find("PauseButton");
  if (control == nullptr) return;
  const glm::vec2 screen = Screen(runtime);
  const UiRect rect = ui::RectOf(*control, screen);
  const glm::vec2 centre = (rect.min + rect.max) * 0.5f;
  ui::Pointer finger;
  if (finger.Down(*scene, centre, screen)) finger.Up(*scene, centre, screen);
}

// Every key names itself; while the game listens for a new key that is all it does. The back
// keys and the focus keys work the interface; every other key does what the key map binds
// it to.
void DeviceInput::Key(const SDL_KeyboardEvent& key, Runtime& runtime) {
  Input& input = runtime.input();
  const bool down = key.type == SDL_KEYDOWN;
  const bool press = down && !key.repeat;
  if (press) input.PressNamedKey(SDL_GetKeyName(key.keysym.sym));
  if (input.listeningForKey()) {
    leftHeld_ = rightHeld_ = false;
    return;
  }
  switch (key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
    case SDLK_BACKSPACE:
      if (press) input.PressKey(engine::Key::kBack);
      if (!down) input.ReleaseKey(engine::Key::kBack);
      return;
    case SDLK_TAB: {
      const engine::Key tab =
          (key.keysym.mod & KMOD_SHIFT) != 0 ? engine::Key::kBackTab : engine::Key::kTab;
      if (down) input.PressKey(tab);  // held down, it steps on
      if (!down) input.ReleaseKey(tab);
      return;
    }
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (press) input.PressKey(engine::Key::kEnter);
      if (!down) input.ReleaseKey(engine::Key::kEnter);
      return;
    case SDLK_UP:
    case SDLK_DOWN: {
      // Also the interface's: they scroll a list of lines; then they do what they are bound to.
      const engine::Key arrow = key.keysym.sym == SDLK_UP ? engine::Key::kUp : engine::Key::kDown;
      if (press) input.PressKey(arrow);
      if (!down) input.ReleaseKey(arrow);
      break;
    }
    default: break;
  }
  const auto action = input.keyMap().ActionOf(SDL_GetKeyName(key.keysym.sym));
  if (!action) return;
  switch (*action) {
    case KeyAction::kJump:
      if (press) QueueSwipe(runtime, true);
      break;
    case KeyAction::kSlide:
      if (press) QueueSwipe(runtime, false);
      break;
    case KeyAction::kLeft: leftHeld_ = down; break;
    case KeyAction::kRight: rightHeld_ = down; break;
    case KeyAction::kPause:
      if (press) TapPauseControl(runtime);
      break;
    default: break;
  }
}

// One finger at a time works the interface; a finger whose press was taken stays taken until
// it lifts, so a drag that starts on a button never becomes a swipe.
void DeviceInput::Touch(TouchPhase phase, glm::vec2 pixel, int finger, Runtime& runtime,
                        bool fromDevice) {
  Scene* scene = runtime.scene();
  const glm::vec2 screen = Screen(runtime);
  if (phase == TouchPhase::kBegan) {
    bool taken = overlay_ && overlay_(pixel);
    if (!taken && scene != nullptr && pointerFinger_ < 0) {
      taken = pointer_.Down(*scene, pixel, screen);
      if (taken) pointerFinger_ = finger;
    }
    taken_[finger] = taken;
  } else if (finger == pointerFinger_ && scene != nullptr) {
    if (phase == TouchPhase::kMoved) pointer_.Move(*scene, pixel, screen);
    if (phase == TouchPhase::kEnded || phase == TouchPhase::kCanceled) {
      pointer_.Up(*scene, pixel, screen);
      pointerFinger_ = -1;
    }
  }
  const auto it = taken_.find(finger);
  const bool taken = it != taken_.end() && it->second;
  if ((phase == TouchPhase::kEnded || phase == TouchPhase::kCanceled) && it != taken_.end())
    taken_.erase(it);
  if (taken) return;
  if (!fromDevice) {
    runtime.input().TouchEvent(phase, pixel, finger);
    return;
  }
  Deliver({phase, pixel, finger}, runtime);
}

// A finger changes phase at most once a frame: after it went down, or moved, in this frame, its
// later events wait for the next one (in order), so that a quick stroke on a slow frame still
// shows the game its start, then its move, then its end.
void DeviceInput::Deliver(const Deferred& event, Runtime& runtime) {
  const int finger = event.finger;
  const auto waiting = [&](const Deferred& d) { return d.finger == finger; };
  const auto in = [&](const std::vector<int>& fingers) {
    return std::find(fingers.begin(), fingers.end(), finger) != fingers.end();
  };
  const bool ends = event.phase == TouchPhase::kEnded || event.phase == TouchPhase::kCanceled;
  if (in(begun_) || (ends && in(moved_)) ||
      std::any_of(deferred_.begin(), deferred_.end(), waiting)) {
    deferred_.push_back(event);
    return;
  }
  if (event.phase == TouchPhase::kBegan) begun_.push_back(finger);
  if (event.phase == TouchPhase::kMoved) moved_.push_back(finger);
  runtime.input().TouchEvent(event.phase, event.pixel, finger);
}

void DeviceInput::Mouse(const SDL_Event& event, Runtime& runtime, glm::vec2 window) {
  const glm::vec2 screen = Screen(runtime);
  const glm::vec2 scale = screen / glm::max(window, glm::vec2(1.0f));
  const auto at = [&](int x, int y) { return glm::vec2(x * scale.x, screen.y - y * scale.y); };
  if (event.type == SDL_MOUSEMOTION) {
    if (event.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
      Touch(TouchPhase::kMoved, at(event.motion.x, event.motion.y), kMouseFinger, runtime, true);
    return;
  }
  const SDL_MouseButtonEvent& button = event.button;
  if (button.which == SDL_TOUCH_MOUSEID) return;  // the touch itself is handled
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  if (down && button.button == SDL_BUTTON_RIGHT) runtime.input().PressMouseButton(1);
  if (button.button != SDL_BUTTON_LEFT || down == mouseDown_) return;
  mouseDown_ = down;
  Touch(down ? TouchPhase::kBegan : TouchPhase::kEnded, at(button.x, button.y), kMouseFinger,
        runtime, true);
}

// Finger 0 is the mouse's; device fingers are numbered from 1.
void DeviceInput::Finger(const SDL_TouchFingerEvent& finger, Runtime& runtime) {
  const glm::vec2 screen = Screen(runtime);
  const TouchPhase phase = finger.type == SDL_FINGERDOWN ? TouchPhase::kBegan
                           : finger.type == SDL_FINGERUP ? TouchPhase::kEnded
                                                         : TouchPhase::kMoved;
  const glm::vec2 p(finger.x * screen.x, (1.0f - finger.y) * screen.y);
  Touch(phase, p, 1 + static_cast<int>(finger.fingerId % 8), runtime, true);
}

void DeviceInput::ControllerButton(const SDL_ControllerButtonEvent& button, Runtime& runtime) {
  const bool down = button.type == SDL_CONTROLLERBUTTONDOWN;
  switch (button.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_A:
      if (down) QueueSwipe(runtime, true);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case SDL_CONTROLLER_BUTTON_X:
      if (down) QueueSwipe(runtime, false);
      break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      if (down) runtime.input().PressKey(engine::Key::kBack);
      if (!down) runtime.input().ReleaseKey(engine::Key::kBack);
      break;
    default: break;
  }
}

void DeviceInput::Handle(const SDL_Event& event, Runtime& runtime, glm::vec2 window) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: Key(event.key, runtime); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: Mouse(event, runtime, window); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: Finger(event.tfinger, runtime); break;
    case SDL_CONTROLLERDEVICEADDED: OpenController(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: ControllerButton(event.cbutton, runtime); break;
    default: break;
  }
}

// A sensor reads m/s^2 with the device's axes; the game wants units of gravity.
glm::vec3 DeviceInput::ControllerTilt() const {
  if (sensor_) {
    float data[3] = {0.0f, 0.0f, 0.0f};
    if (SDL_GameControllerGetSensorData(controller_, SDL_SENSOR_ACCEL, data, 3) == 0)
      return {data[0] / kStandardGravity, -data[2] / kStandardGravity, -data[1] / kStandardGravity};
  }
  float x = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
  if (std::abs(x) < kStickDeadZone) x = 0.0f;
  if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = -1.0f;
  if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = 1.0f;
  return {x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x))};
}

// Keys win over the controller; a full sideways tilt reads one gravity along x. Without
// either the reading is left alone, so a script's tilt holds.
void DeviceInput::EndFrame(Runtime& runtime) {
  const int keys = (rightHeld_ ? 1 : 0) - (leftHeld_ ? 1 : 0);
  if (keys != 0) {
    runtime.input().SetAcceleration({static_cast<float>(keys), 0.0f, 0.0f});
  } else if (controller_ != nullptr) {
    runtime.input().SetAcceleration(ControllerTilt());
  } else if (tiltKeys_ != 0) {
    runtime.input().SetAcceleration({0.0f, 0.0f, -1.0f});
  }
  tiltKeys_ = keys;
}

}  // namespace engine::sdl
