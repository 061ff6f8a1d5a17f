#pragma once

#include <string>

namespace engine {

// Application services the game asks of the device.
class App {
 public:
  // The application quits at the end of the current frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  void SetScreenNeverSleeps(bool neverSleeps) { screenNeverSleeps_ = neverSleeps; }
  bool screenNeverSleeps() const { return screenNeverSleeps_; }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }

  std::string productName() const { return "Meadow Dash"; }
  std::string identifier() const { return "org.meadowdash.game"; }
  std::string platformName() const { return "Linux"; }

 private:
  bool quitRequested_ = false;
  bool screenNeverSleeps_ = false;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
};

}  // namespace engine
