#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/headless/script.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/input/recording.h"
#include "platform/ui/layout.h"

namespace engine {

class Runtime;

struct ScriptDriverOptions {
  int fps = 60;         // frames per real second; every frame lasts 1/fps
  double seconds = -1;  // the run ends after this many real seconds of frames; < 0: no limit
  std::function<void(Json&)> gameSnapshot;  // adds the game's fields to a snapshot record
  // In the window: runs before each frame (device events), draws it (step 8) and writes a
  // capture. Headless they are empty, and a capture is a logged note.
  std::function<void()> beforeFrame = nullptr;
  std::function<void()> render = nullptr;
  std::function<void(const std::string&)> capture = nullptr;
  // In the window: where the script's touches and swipes go (screen pixels, origin bottom
  // left), so that they reach the interface as a player's would. Empty: the input state.
  std::function<void(TouchPhase, glm::vec2, int finger)> touch = nullptr;
  // A player made of code, called once a frame after the frame's input is written while it is
  // switched on (from the start with autoplay, or by the script's autoplay command).
  std::function<void()> autoplay = nullptr;
  bool autoplayOn = false;
  // Whether the game is in a run with the path moving, for the window's frame-time figures of
  // running frames; empty: the window counts none.
  std::function<bool()> running = nullptr;
  // A replay stops before the next step once this says so (the window's way back).
  std::function<bool()> stop = nullptr;
};

// Plays a parsed script against a runtime, frame by frame, as the headless backend: it writes
// each frame's input, runs the frame and carries out the script's instant commands between
// frames. It keeps no global state, so game tests drive it in-process.
class ScriptDriver {
 public:
  using Options = ScriptDriverOptions;

  ScriptDriver(Runtime& runtime, Options options);

  // Plays the commands in order and returns why it stopped: "script" (they ran out),
  // "seconds" (the limit was reached) or "quit" (the application quit). Nothing runs after.
  std::string Run(const std::vector<ScriptCommand>& commands);
  // Without a script: runs frames until the seconds limit or a quit; with no limit it runs
  // nothing and returns "script".
  std::string RunWithoutScript();
  // Plays a recording's steps as they were recorded: each frame with its own input state and
  // frame time, the pointer events and commands between frames where they came. Returns
  // "replay" at its end, or "quit" or "seconds" as Run does.
  std::string Replay(const Recording& recording);

  // The script line of a command that acts on the game outside the input state (press,
  // contact, pref set, ads, network, snapshot), as a recording keeps it; "" for the others,
  // which reach the game through the input state or the interface's pointer.
  static std::string RecordedLine(const ScriptCommand& command);

  long long framesRun() const { return framesRun_; }

 private:
  enum class Stop { kNone, kSeconds, kQuit };

  Stop CheckStop() const;
  static std::string ReasonOf(Stop stop);
  Stop RunFrames(long long count);
  void RunFrame();
  void ApplyInput();
  void ApplyTouches();
  void Apply(const ScriptCommand& command);
  void Press(const PressCommand& press, int line);
  void PressKey(const KeyCommand& key);
  void StartContact(const ContactCommand& contact, int line);
  void RetireContacts();
  void WriteSnapshot();
  void Capture(const CaptureCommand& capture);
  void SetPref(const PrefSetCommand& pref);
  void SetAdsReady(const AdsCommand& ads, int line);
  void SetAutoplay(const AutoplayCommand& autoplay, int line);
  void QueueSwipe(const SwipeCommand& swipe);
  void QueueTouch(const TouchCommand& touch, std::size_t frameOffset);
  void Tap(const TapCommand& tap, int line);
  void DeliverTouch(TouchPhase phase, glm::vec2 position, int finger, bool tap);
  void ApplyRecorded(const RecordedEvent& event);
  void RunRecordedFrame(const FrameInput& frame);

  // A touch event for a coming frame, in the input state's coordinates (origin bottom left).
  struct TouchEvent {
    TouchPhase phase;
    glm::vec2 position;
    int finger;
    bool tap = false;  // a tap's finger, which headless goes through the interface
  };

  // An object placed in the runner's trigger volume, kept until a physics step has seen it.
  struct PendingContact {
    ObjectRef object;
    std::uint64_t stepAtStart = 0;
  };

  Runtime& runtime_;
  Options options_;
  long long frameLimit_ = -1;  // frames the seconds limit allows; < 0: no limit
  long long framesRun_ = 0;
  std::vector<Key> keysToPress_;           // go down at the next frame
  std::vector<std::string> namesToPress_;  // the names of the keys that go down then
  std::vector<int> clicksToPress_;         // mouse buttons, likewise
  std::vector<Key> keysToRelease_;         // went down last frame; go up at the next
  std::vector<PendingContact> contacts_;
  std::deque<std::vector<TouchEvent>> touches_;  // front: the next frame's events
  ui::Pointer pointer_;                          // headless, the interface's pointer for taps
  bool tapTaken_ = false;                        // the interface took the tap's press
  std::map<std::uint32_t, ui::Pointer> recordedPointers_;  // a replay's, by recorded number
};

}  // namespace engine
