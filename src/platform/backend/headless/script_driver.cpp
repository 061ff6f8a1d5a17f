/*
 * Drives the runtime one frame at a time, from script commands, from a frame limit alone or from a
 * recording. A script command acts at once or puts input into queues that ApplyInput empties at
 * the start of the next frame, so a queued key or touch has no effect until wait or frames runs
 * one. Replay skips those queues: recorded frames bring their whole input state, and events
 * between them are applied directly. Both ways count frames in framesRun_, retire contact objects
 * after a frame and end through CheckStop.
 */
#include "platform/backend/headless/script_driver.h"

#include <fmt/format.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/sdk/services.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace engine {

namespace {

constexpr double kFrameSlack = 1e-9;  // 0.1 s at 30 fps is 3 frames, not 4

// Joins several lambdas into one visitor, so that std::visit picks the lambda by the type the
// variant holds.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The first trigger volume of the runner or her children, else her first volume.
BoxCollider* RunnerVolume(const GameObject& runner) {
  // The fallback may be a disabled or solid collider: StartContact needs only its place and size.
  std::vector<BoxCollider*> colliders = runner.GetComponentsInChildren<BoxCollider>();
  for (BoxCollider* collider : colliders) {
    if (collider->isTrigger && collider->enabled()) return collider;
  }
  return colliders.empty() ? nullptr : colliders.front();
}

// The process's resident memory in kilobytes, as the kernel counts it; 0 where unknown. In the
// browser build, the memory the game's module holds (it only grows).
long ResidentKb() {
#ifdef __EMSCRIPTEN__
  // WebAssembly memory is measured in pages of 64 KB.
  return static_cast<long>(__builtin_wasm_memory_size(0) * 64);
#endif
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  // The second number in statm is the resident size in pages: 2500 pages of 4096 bytes are 2500 *
  // 4 = 10000 KB.
  long pages = 0, resident = 0;
  const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
  std::fclose(statm);
  return read ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The shown panels in drawing order, the bottom one first; panels off the interface canvas
// are not stacked and come before it.
Json ShownPanels(const Scene* scene) {
  Json panels = Json::array();
  if (scene == nullptr) return panels;
  const std::vector<GameObject*> drawn = ui::DrawOrder(*scene);
  // Keeps a panel that is in the drawing order from being listed twice, and makes the test quick
  // for each object of the scene.
  const std::unordered_set<const GameObject*> onCanvas(drawn.begin(), drawn.end());
  for (const auto& object : scene->objects()) {
    if (object->panelName().empty() || object->isDestroyed() || onCanvas.contains(object.get()))
      continue;
    // Only this loop has to test for activity itself; the objects from DrawOrder are taken as they
    // come.
    if (object->activeInHierarchy()) panels.push_back(object->panelName());
  }
  for (const GameObject* object : drawn)
    if (!object->panelName().empty()) panels.push_back(object->panelName());
  return panels;
}

// A control of its own: something a finger on the object works.
bool IsControl(const GameObject& object) {
  return object.GetComponent<Button>() || object.GetComponent<Toggle>() ||
         object.GetComponent<Slider>() || object.GetComponent<ScrollView>();
}

bool ControlInteractable(const GameObject& object) {
  if (const auto* button = object.GetComponent<Button>(); button && !button->interactable)
    return false;
  if (const auto* toggle = object.GetComponent<Toggle>(); toggle && !toggle->interactable)
    return false;
  if (const auto* slider = object.GetComponent<Slider>(); slider && !slider->interactable)
    return false;
  // Asked last, after the widgets' own flags. For a scroll view, which has no flag tested here, it
  // decides alone.
  return ui::Interactable(object);
}

// The shown object of that name, else the first hidden one, else null.
GameObject* FindNamed(const Scene& scene, std::string_view name) {
  GameObject* hidden = nullptr;
  for (const auto& object : scene.objects()) {
    if (object->name() != name || object->isDestroyed()) continue;
    if (object->activeInHierarchy()) return object.get();
    // Remembered but not returned yet, as a shown object of the same name may follow. Returning it
    // in the end lets Tap say "not shown" instead of "no object of that name".
    if (hidden == nullptr) hidden = object.get();
  }
  return hidden;
}

constexpr int kTapFinger = 0;

}  // namespace

ScriptDriver::ScriptDriver(Runtime& runtime, Options options)
    : runtime_(runtime), options_(std::move(options)) {
  // fps is a divisor in RunFrame.
  if (options_.fps <= 0) throw std::invalid_argument("ScriptDriver: fps must be above 0");
  if (options_.seconds >= 0.0) {
    // Rounded up to whole frames: 1.01 s at 30 fps is 30.3, so 31 frames. 0 seconds gives a limit
    // of 0, which stops before the first frame, while negative seconds set no limit.
    frameLimit_ = static_cast<long long>(std::ceil(options_.seconds * options_.fps - kFrameSlack));
  }
}

std::string ScriptDriver::Run(const std::vector<ScriptCommand>& commands) {
  for (const ScriptCommand& command : commands) {
    // Checked before each command, so nothing after a quit or past the limit is applied.
    Stop stop = CheckStop();
    if (stop != Stop::kNone) return ReasonOf(stop);
    if (const auto* wait = std::get_if<WaitCommand>(&command.action)) {
      // Rounded to the nearest frame: 0.5 s at 30 fps is 15 frames, and 0.01 s is 0.3, so none.
      stop = RunFrames(std::llround(wait->seconds * options_.fps));
    } else if (const auto* frames = std::get_if<FramesCommand>(&command.action)) {
      stop = RunFrames(frames->count);
    } else {
      Apply(command);
    }
    if (stop != Stop::kNone) return ReasonOf(stop);
  }
  // Apply leaves stop at kNone, so a quit given as the last command shows up only here; otherwise
  // the answer is "script".
  return ReasonOf(CheckStop());
}

std::string ScriptDriver::RunWithoutScript() {
  // With no limit there is no number of frames to run, so none is run.
  if (frameLimit_ < 0) return ReasonOf(CheckStop());
  // The limit covers the driver's whole life, so frames already run are taken off.
  return ReasonOf(RunFrames(frameLimit_ - framesRun_));
}

ScriptDriver::Stop ScriptDriver::CheckStop() const {
  // Tested first, so a quit requested in the very frame that reaches the limit is reported as
  // "quit".
  if (runtime_.app().quitRequested()) return Stop::kQuit;
  if (frameLimit_ >= 0 && framesRun_ >= frameLimit_) return Stop::kSeconds;
  return Stop::kNone;
}

std::string ScriptDriver::ReasonOf(Stop stop) {
  switch (stop) {
    case Stop::kSeconds: return "seconds";
    case Stop::kQuit: return "quit";
    case Stop::kNone: break;
  }
  return "script";
}

ScriptDriver::Stop ScriptDriver::RunFrames(long long count) {
  for (long long i = 0; i < count; ++i) {
    // The frame in which the game quits is thus the last one, however many are left in count.
    if (Stop stop = CheckStop(); stop != Stop::kNone) return stop;
    RunFrame();
  }
  // Lets Run learn that the last frame hit the limit or asked to quit, without starting another
  // command.
  return CheckStop();
}

void ScriptDriver::RunFrame() {
  // Input has to be in place before the frame reads it, and contacts are looked at only after the
  // frame, when its physics steps have been counted. The frame time is a fixed 1 / fps, however
  // long the frame really takes.
  ApplyInput();
  runtime_.Frame(1.0 / options_.fps, options_.render);
  ++framesRun_;
  RetireContacts();
}

// A key goes down in the frame after its command and up in the frame after that.
void ScriptDriver::ApplyInput() {
  Input& input = runtime_.input();
  input.BeginFrame();
  if (options_.beforeFrame) options_.beforeFrame();
  // Keys pressed in the last frame go up before the new ones go down, so a key given again is
  // released and pressed afresh. The pressed list then becomes the list to release in the next
  // frame.
  for (Key key : keysToRelease_) input.ReleaseKey(key);
  keysToRelease_ = std::move(keysToPress_);
  // A moved-from vector may hold anything, so it is emptied explicitly.
  keysToPress_.clear();
  for (Key key : keysToRelease_) input.PressKey(key);
  // The backend reports one named key a frame, the last one.
  for (std::string& name : namesToPress_) input.PressNamedKey(std::move(name));
  namesToPress_.clear();
  for (int button : clicksToPress_) input.PressMouseButton(button);
  clicksToPress_.clear();
  ApplyTouches();
  // Comes last, when the script's own keys, clicks and touches for this frame are already in.
  if (options_.autoplayOn && options_.autoplay) options_.autoplay();
}

void ScriptDriver::ApplyTouches() {
  if (touches_.empty()) return;
  for (const TouchEvent& e : touches_.front()) DeliverTouch(e.phase, e.position, e.finger, e.tap);
  // The place in the queue is the time: the front batch belongs to this frame, the next one to the
  // frame after. Empty batches are therefore popped as well, or later touches would come too
  // early.
  touches_.pop_front();
}

// In the window every finger goes to the device input, which works the interface. Headless a
// tap's finger works the interface through the pointer as there, and reaches the input state
// only when the interface did not take its press.
void ScriptDriver::DeliverTouch(TouchPhase phase, glm::vec2 position, int finger, bool tap) {
  // With a handler set, nothing below runs and the tap flag has no effect.
  if (options_.touch) return options_.touch(phase, position, finger);
  Scene* scene = runtime_.scene();
  if (tap && scene != nullptr) {
    const glm::vec2 screen(runtime_.app().screenWidth(), runtime_.app().screenHeight());
    if (phase == TouchPhase::kBegan) {
      // tapTaken_ remembers who got the press, so that the lift goes to the same side. If the
      // interface took it, the input state hears neither press nor lift; if not, both fall through
      // to the call at the end.
      tapTaken_ = pointer_.Down(*scene, position, screen);
      if (tapTaken_) return;
    } else if (tapTaken_) {
      if (phase == TouchPhase::kEnded) {
        tapTaken_ = false;
        pointer_.Up(*scene, position, screen);
      }
      return;
    }
  }
  runtime_.input().TouchEvent(phase, position, finger);
}

// A finger goes down at the centre of the control in the next frame and lifts in the frame
// after; whatever is drawn over that point gets it, as it would a player's finger.
void ScriptDriver::Tap(const TapCommand& tap, int line) {
  Scene* scene = runtime_.scene();
  GameObject* object = scene ? FindNamed(*scene, tap.name) : nullptr;
  const auto where = [&] { return fmt::format("tap {} (script line {})", tap.name, line); };
  if (object == nullptr) return Log::Error(where() + ": no object of that name in the scene");
  if (!IsControl(*object)) {
    // A missing object or one of the wrong kind is logged as an error, a control that is merely
    // hidden or disabled as a warning. In each of these cases no touch is queued.
    return Log::Error(where() + ": the object is not a button, toggle, slider or scroll view");
  }
  if (!object->activeInHierarchy()) return Log::Warning(where() + ": the control is not shown");
  if (!ControlInteractable(*object)) {
    return Log::Warning(where() + ": the control is not interactable");
  }
  const glm::vec2 screen(runtime_.app().screenWidth(), runtime_.app().screenHeight());
  const UiRect rect = ui::RectOf(*object, screen);
  // Corners (100, 200) and (300, 260) give the centre (200, 230).
  const glm::vec2 centre = (rect.min + rect.max) * 0.5f;
  // Only grows the queue, so batches put there by earlier commands stay and this finger is added
  // to them.
  if (touches_.size() < 2) touches_.resize(2);
  touches_[0].push_back({TouchPhase::kBegan, centre, kTapFinger, true});
  touches_[1].push_back({TouchPhase::kEnded, centre, kTapFinger, true});
}

// The finger goes down in the next frame, moves once a frame in even steps and lifts in the
// frame after the last move.
void ScriptDriver::QueueSwipe(const SwipeCommand& swipe) {
  const App& app = runtime_.app();
  const glm::vec2 centre(app.screenWidth() / 2.0f, app.screenHeight() / 2.0f);
  // At least one step, since the distance is divided by it: 10 ms at 30 fps would round to 0. The
  // default 300 pixels in 100 ms at 30 fps give 3 moves of 100 pixels, 5 frames in all with the
  // press and the lift.
  const long long steps = std::max(1LL, std::llround(swipe.milliseconds / 1000.0 * options_.fps));
  // Up is positive because these positions have y up, unlike those in a script's touch command.
  const glm::vec2 step(0.0f, (swipe.up ? 1.0f : -1.0f) * swipe.pixels / steps);
  constexpr int kSwipeFinger = 0;
  // Counted from the centre each time instead of added up, so rounding errors do not pile up over
  // a long swipe.
  const auto at = [&](long long i) { return centre + step * static_cast<float>(i); };
  const auto push = [&](std::size_t frame, TouchPhase phase, glm::vec2 position) {
    // Slots are frames from now; a swipe given while others are queued is laid over them, not put
    // behind them.
    if (touches_.size() <= frame) touches_.resize(frame + 1);
    touches_[frame].push_back({phase, position, kSwipeFinger});
  };
  push(0, TouchPhase::kBegan, centre);
  for (long long i = 1; i <= steps; ++i)
    push(static_cast<std::size_t>(i), TouchPhase::kMoved, at(i));
  // Lifts where the last move ended, so the lift itself adds no distance.
  push(static_cast<std::size_t>(steps + 1), TouchPhase::kEnded, at(steps));
}

// Script coordinates have y down from the top edge; the input state has y up from the bottom.
void ScriptDriver::QueueTouch(const TouchCommand& touch, std::size_t frameOffset) {
  if (touches_.size() <= frameOffset) touches_.resize(frameOffset + 1);
  // On a screen 1920 pixels high, a script's y of 100 becomes 1820.
  const glm::vec2 position(touch.position.x, runtime_.app().screenHeight() - touch.position.y);
  touches_[frameOffset].push_back({touch.phase, position, touch.finger});
}

void ScriptDriver::Apply(const ScriptCommand& command) {
  // Handed to the recorder before it acts; an empty line means this command is not recorded as
  // text.
  if (Recorder& recorder = runtime_.recorder(); recorder.active()) {
    if (std::string line = RecordedLine(command); !line.empty())
      recorder.Command(std::move(line), command.line);
  }
  // The visitor must cover each alternative of ScriptAction. wait and frames are carried out by
  // Run, so their cases here do nothing.
  std::visit(Overloaded{
                 [&](const PressCommand& c) { Press(c, command.line); },
                 [&](const KeyCommand& c) { PressKey(c); },
                 [&](const TiltCommand& c) { runtime_.input().SetAcceleration(c.gravity); },
                 [&](const ContactCommand& c) { StartContact(c, command.line); },
                 [&](const PrefSetCommand& c) { SetPref(c); },
                 [&](const AdsCommand& c) { SetAdsReady(c, command.line); },
                 [&](const SwipeCommand& c) { QueueSwipe(c); },
                 [&](const TouchCommand& c) { QueueTouch(c, 0); },
                 [&](const ClickCommand& c) { clicksToPress_.push_back(c.button); },
                 [&](const CaptureCommand& c) { Capture(c); },
                 [&](const AutoplayCommand& c) { SetAutoplay(c, command.line); },
                 [&](const TapCommand& c) { Tap(c, command.line); },
                 [&](const NetworkCommand& c) { runtime_.app().SetNetworkReachable(c.reachable); },
                 [&](const SnapshotCommand&) { WriteSnapshot(); },
                 [&](const QuitCommand&) { runtime_.app().Quit(); },
                 [&](const WaitCommand&) {},
                 [&](const FramesCommand&) {},
             },
             command.action);
}

// Writes a command back as script text, which ApplyRecorded later parses with ParseScript, so the
// wording must stay readable to that parser. The last, generic case returns "" and so keeps a
// command out of the recording; keys, touches and taps fall there, since replay takes input states
// and pointer events from records of their own. A new command type lands there too, without a
// compile error, until it gets a case.
std::string ScriptDriver::RecordedLine(const ScriptCommand& command) {
  const auto onOff = [](bool on) { return on ? "on" : "off"; };
  return std::visit(
      Overloaded{
          [](const PressCommand& c) {
            std::string line = fmt::format("press {}.{}", c.className, c.operation);
            return c.argText.empty() ? line : line + " " + c.argText;
          },
          [](const ContactCommand& c) { return fmt::format("contact {} {}", c.tag, c.name); },
          [](const PrefSetCommand& c) {
            switch (c.type) {
              case SettingsStore::Type::kInt:
                return fmt::format("pref set {} int {}", c.key, c.intValue);
              case SettingsStore::Type::kFloat:
                // fmt prints the shortest decimal that reads back as the same float, so the value
                // survives the round trip.
                return fmt::format("pref set {} float {}", c.key, c.floatValue);
              case SettingsStore::Type::kString: break;
            }
            return fmt::format("pref set {} string {}", c.key, c.stringValue);
          },
          [&](const AdsCommand& c) {
            return fmt::format("ads {} {}",
                               c.kind == AdsCommand::Kind::kRewarded ? "rewarded" : "interstitial",
                               onOff(c.ready));
          },
          [&](const NetworkCommand& c) { return fmt::format("network {}", onOff(c.reachable)); },
          [](const SnapshotCommand&) { return std::string("snapshot"); },
          [](const auto&) { return std::string(); },
      },
      command.action);
}

std::string ScriptDriver::Replay(const Recording& recording) {
  StepDecoder steps(recording.steps);
  RecordedStep step;
  while (steps.Next(step)) {
    // Checked before frames and events alike, so nothing recorded after a quit is applied.
    if (Stop stop = CheckStop(); stop != Stop::kNone) return ReasonOf(stop);
    // Lets the host end a replay early; this has its own reason, apart from the quit and the
    // limit.
    if (options_.stop && options_.stop()) return "stopped";
    if (step.isFrame) {
      RunRecordedFrame(step.frame);
    } else {
      ApplyRecorded(step.event);
    }
  }
  // A quit or limit reached on the very last step is reported as such, not as a replay that ran
  // out.
  if (Stop stop = CheckStop(); stop != Stop::kNone) return ReasonOf(stop);
  return "replay";
}

// The frame's own input replaces whatever the device wrote (in the window, only the replay's
// own controls hear the player).
void ScriptDriver::RunRecordedFrame(const FrameInput& frame) {
  runtime_.input().BeginFrame();
  if (options_.beforeFrame) options_.beforeFrame();
  // Has to follow beforeFrame, or the device's input would overwrite the recorded one.
  runtime_.input().Restore(frame.input);
  App& app = runtime_.app();
  // Set before the frame so that it runs with the recorded size, and only on a change.
  if (frame.screenWidth != app.screenWidth() || frame.screenHeight != app.screenHeight())
    app.SetScreenSize(frame.screenWidth, frame.screenHeight);
  // Uses the recorded frame time instead of 1 / fps, so game time advances as it did in the
  // recording.
  runtime_.Frame(frame.frameTime, options_.render);
  ++framesRun_;
  RetireContacts();
}

void ScriptDriver::ApplyRecorded(const RecordedEvent& event) {
  Scene* scene = runtime_.scene();
  // Each pointer number has its own state, which ties an up to its down even when several fingers
  // overlap.
  ui::Pointer& pointer = recordedPointers_[event.pointer];
  switch (event.kind) {
    case RecordedEvent::Kind::kPointerDown:
      if (scene != nullptr) pointer.Down(*scene, event.point, event.screen);
      break;
    case RecordedEvent::Kind::kPointerMove:
      if (scene != nullptr) pointer.Move(*scene, event.point, event.screen);
      break;
    case RecordedEvent::Kind::kPointerUp:
      if (scene != nullptr) pointer.Up(*scene, event.point, event.screen);
      break;
    case RecordedEvent::Kind::kAdClose:
      if (LocalAdMediation* ads = runtime_.app().services().adStandIn())
        ads->CloseInterstitialNow();
      break;
    case RecordedEvent::Kind::kCommand: {
      const ParsedScript line = ParseScript(event.text, "replay");
      // One recorded event stands for exactly one command; anything else is logged and the replay
      // goes on.
      if (line.error || line.commands.size() != 1) {
        Log::Error(fmt::format("replay: a recorded command does not read: {}", event.text));
        break;
      }
      ScriptCommand command = line.commands.front();
      command.line = static_cast<int>(event.line);
      Apply(command);
      break;
    }
  }
}

// A key goes down at the next frame and names itself; while the game listens for a new key,
// it only names itself, as in the window.
void ScriptDriver::PressKey(const KeyCommand& key) {
  namesToPress_.push_back(key.name);
  // The test is made when the command is applied, not when the key would go down a frame later.
  if (!key.onlyNamed && !runtime_.input().listeningForKey()) keysToPress_.push_back(key.key);
}

// On the class's singleton, or else on the first active behaviour of the class.
void ScriptDriver::Press(const PressCommand& press, int line) {
  Scene* scene = runtime_.scene();
  // This first search also accepts inactive behaviours, since it only serves to reach the class's
  // operation table and its singleton. It also tells the two error messages apart: a class that is
  // absent, and one that has nothing usable.
  Behaviour* any = scene ? scene->FindBehaviour(press.className, false) : nullptr;
  Behaviour* target = any ? any->operations().singleton() : nullptr;
  if (target == nullptr && scene != nullptr) target = scene->FindBehaviour(press.className, true);
  if (target == nullptr) {
    Log::Error(fmt::format(
        "press {}.{} (script line {}): {} '{}' in the scene", press.className, press.operation,
        line, any ? "no singleton and no active behaviour of class" : "no behaviour of class",
        press.className));
    return;
  }
  // Null for an unknown operation; the call below is still made then, with the argument as parsed.
  const OperationTable::Entry* entry = target->operations().Find(press.operation);
  // A string operation gets the argument as written ("007" stays "007").
  const bool asText = entry && entry->kind == OpArgKind::kString && !press.argText.empty();
  target->CallOperation(press.operation, asText ? OpArg(press.argText) : press.arg);
}

void ScriptDriver::StartContact(const ContactCommand& contact, int line) {
  Scene* scene = runtime_.scene();
  GameObject* runner = scene ? scene->FindWithTag("Player") : nullptr;
  BoxCollider* volume = runner ? RunnerVolume(*runner) : nullptr;
  if (volume == nullptr) {
    Log::Error(fmt::format("contact {} (script line {}): {}", contact.tag, line,
                           runner ? "the runner (tag 'Player') has no box collider"
                                  : "no active object tagged 'Player' in the scene"));
    return;
  }
  // A volume was found, so scene is not null from here on.
  const Transform& place = volume->transform();
  GameObject& object = scene->CreateObject(contact.name);
  object.SetTag(contact.tag);
  // Laid over the runner's own volume so that the two boxes overlap. The centre is local to the
  // collider's object, so it goes through that object's transform.
  object.transform().SetPosition(place.TransformPoint(volume->center));
  auto& box = object.AddComponent<BoxCollider>();
  // The new object does not inherit the runner's scale, so it is multiplied in. abs keeps the size
  // positive under a mirrored scale: a size of 2 at scale -1.5 gives 3.
  box.size = glm::abs(volume->size * place.lossyScale());
  box.isTrigger = true;
  // The step count is kept to tell later whether physics has run since the object was made.
  contacts_.push_back({&object, scene->physics().stepCount()});
}

// Once a physics step has run with it, the contact object is taken away again.
void ScriptDriver::RetireContacts() {
  std::erase_if(contacts_, [](PendingContact& pending) {
    GameObject* object = pending.object.get();
    // The game may have removed the object itself during the contact; then only the entry is
    // dropped.
    if (object == nullptr || object->isDestroyed()) return true;
    // A frame can pass without a physics step, for instance while time stands still; the object
    // then stays for another frame.
    if (object->scene().physics().stepCount() <= pending.stepAtStart) return false;
    object->scene().Destroy(*object);
    return true;
  });
}

void ScriptDriver::WriteSnapshot() {
  const Scene* scene = runtime_.scene();
  Json fields = Json::object();
  fields["scene"] = scene ? scene->name() : std::string();
  fields["timeScale"] = TraceNumber(runtime_.time().timeScale());
  // Called in the middle on purpose of order: the game may overwrite scene and timeScale, while
  // the fields set below replace any of the same name it added.
  if (options_.gameSnapshot) options_.gameSnapshot(fields);
  fields["panels"] = ShownPanels(scene);
  fields["residentKb"] = ResidentKb();
  fields["renderScale"] = TraceNumber(runtime_.app().renderScale());
  runtime_.trace().Emit("snapshot", fields);
}

void ScriptDriver::Capture(const CaptureCommand& capture) {
  if (options_.capture) return options_.capture(capture.path);
  Log::Info(fmt::format("capture {}: there is no frame to write without the window", capture.path));
}

void ScriptDriver::SetAdsReady(const AdsCommand& ads, int line) {
  LocalAdMediation* standIn = runtime_.app().services().adStandIn();
  if (standIn == nullptr) {
    Log::Error(fmt::format("ads (script line {}): the ad stand-in is not in use", line));
    return;
  }
  const bool rewarded = ads.kind == AdsCommand::Kind::kRewarded;
  standIn->SetReady(
      rewarded ? LocalAdMediation::Kind::kRewarded : LocalAdMediation::Kind::kInterstitial,
      ads.ready);
}

void ScriptDriver::SetAutoplay(const AutoplayCommand& autoplay, int line) {
  // The callback itself shows whether there is an autopilot, so the switch is refused without one.
  if (!options_.autoplay) {
    Log::Error(fmt::format("autoplay (script line {}): there is no autopilot in this run", line));
    return;
  }
  // ApplyInput reads this flag in each scripted frame, so the switch takes effect from the next
  // one.
  options_.autoplayOn = autoplay.on;
}

void ScriptDriver::SetPref(const PrefSetCommand& pref) {
  SettingsStore& store = runtime_.prefs();
  // type says which of the three value fields was filled in; the other two still hold their
  // defaults.
  switch (pref.type) {
    case SettingsStore::Type::kInt: store.SetInt(pref.key, pref.intValue); break;
    case SettingsStore::Type::kFloat: store.SetFloat(pref.key, pref.floatValue); break;
    case SettingsStore::Type::kString: store.SetString(pref.key, pref.stringValue); break;
  }
}

}  // namespace engine
