#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_driver.h"

namespace engine {

class Runtime;

// The game's window as the executable sees it, whichever backend draws it (the desktop's SDL
// window, or the browser page's canvas). Open it before the runtime and close it after, so
// that its sound outlives every source.
class Window {
 public:
  virtual ~Window() = default;
  // Gives the runtime the window's screen size, sound and address handler. Call it before the
  // first scene loads, so that the music a scene starts on creation is heard.
  virtual void Attach(Runtime& runtime) = 0;
  // The world's render scale from the least to 1 for the whole launch; 0 follows the frames'
  // cost.
  virtual void FixRenderScale(float scale) = 0;
  // Plays until the application quits, the seconds limit or the end of the script (when
  // given). Returns the end reason, as the script driver does.
  virtual std::string Play(Runtime& runtime, ScriptDriverOptions options,
                           const std::vector<ScriptCommand>* script) = 0;
  // Plays a recording in the window, every frame as it was recorded, drawn.
  virtual std::string Watch(Runtime& runtime, ScriptDriverOptions options,
                            const Recording& recording) = 0;

  // A start that cannot go on, told in the window itself with the game's own text: the words
  // (in `language`), a detail line under them and a button, until the button is pressed (or
  // Enter or Escape), the window is closed, or `seconds` have passed.
  struct Message {
    std::string words;
    std::string detail;
    std::string button;
    std::string language;
    double seconds = 15.0;
  };
  virtual void ShowMessage(const Message& message) = 0;
};

// A portrait window of the requested size (or the largest of its shape that fits); null, with
// the reason, when this build or this machine has none.
std::unique_ptr<Window> OpenWindow(int width, int height, std::string& error);

}  // namespace engine
