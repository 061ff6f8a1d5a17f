// How the window fits a text into its box, measured here with every character 10 px wide at
// 20 px (and in proportion at other sizes), so that the cases read as plain arithmetic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/sdl/text_renderer.h"
#include "platform/ui/text_runs.h"

namespace {

// Counts decoded characters, not UTF-8 bytes, so a kana or an umlaut is as wide as a Latin letter.
// "Play again" has 10 characters: 100 px wide at 20 px, 60 px at 12 px. The height is the size
// itself.
glm::vec2 Measure(const std::string& line, float pixels) {
  return {static_cast<float>(engine::ui::DecodeUtf8(line).size()) * pixels / 2, pixels};
}

TEST(FitText, OneLineWhenItFitsElseLinesAtTheLargestSizeTheBoxHolds) {
  struct Case {
    const char* name;
    std::string text;
    // Width and height in pixels. The width decides where lines must break, the height how many
    // lines fit at a given size.
    glm::vec2 box;
    std::vector<std::string> lines;
    // The size expected after fitting, where 20 is what each case asks for. "10-20" would be 50 px
    // wide at 20 px; in a box of 40 it comes down to 15, where it takes 37.5.
    float pixels;
  };
  // The first two-line case needs 230 px on one line, more than its 150, but breaks into 130 and
  // 90 px at the full size. The same text in a box 24 px high has no room for a second line and
  // shrinks to 12 px, 138 px wide. At 13 px it would take 149.5 of the 150, so the expected sizes
  // leave a little of the width free.
  const std::vector<Case> cases = {
      {"fits", "Play again", {200, 40}, {"Play again"}, 20},
      {"a tall box: two lines",
       "Watch a video and go on",
       {150, 60},
       {"Watch a video", "and go on"},
       20},
      {"two lines of about even width, not a last word alone",
       "Double coins this run?",
       {200, 60},
       {"Double coins", "this run?"},
       20},
      {"a line may break after a Japanese full stop before a digit",
       "スコアなし。1回走ると記録",
       {90, 60},
       {"スコアなし。", "1回走ると記録"},
       20},
      {"no line starts with a Latin stop after Han",
       "金币总数: 1",
       {50, 60},
       {"金币总", "数: 1"},
       20},
      {"Japanese lines about even",
       "今回のコインを2倍にする？",
       {120, 60},
       {"今回のコインを", "2倍にする？"},
       20},
      {"no line starts with the particle を where another break fits",
       "今回のコインを二倍にする？",
       {100, 60},
       {"今回のコインを", "二倍にする？"},
       20},
      {"a one-line box: smaller",
       "Watch a video and go on",
       {150, 24},
       {"Watch a video and go on"},
       12},
      {"a long word cannot break",
       "Einwilligungserklärung",
       {100, 80},
       {"Einwilligungserklärung"},
       8},
      {"a word joined by a hyphen breaks after it",
       "Gratis-Münzen?",
       {100, 60},
       {"Gratis-", "Münzen?"},
       20},
      {"not a hyphen between digits", "10-20", {40, 60}, {"10-20"}, 15},
      {"a line break is kept", "Yes\nNo", {200, 60}, {"Yes", "No"}, 20},
      {"Han breaks between characters", "開始游戏吧朋友", {60, 60}, {"開始游戏", "吧朋友"}, 20},
      {"Korean breaks at its blanks and keeps them",
       "한 판을 끝내면 기록돼요",
       {100, 60},
       {"한 판을 끝내면", "기록돼요"},
       20},
      {"the long vowel mark starts no line",
       "スーパーセール",
       {60, 60},
       {"スーパー", "セール"},
       20},
      {"a label without blanks stays whole when one line is nearly as large",
       "プライバシー",
       {60, 60},
       {"プライバシー"},
       18},
      {"a sentence without blanks breaks when its lines are larger at all",
       "一回で赤いダイヤを十個取る",
       {130, 60},
       {"一回で赤い", "ダイヤを十個取る"},
       20},
      {"two lines not broken inside a Han compound where another break fits",
       "動画を見て復活しますか？",
       {80, 60},
       {"動画を見て復活", "しますか？"},
       20},
      {"more lines, each word kept whole where that takes no more lines",
       "今回のコインを二倍にする？",
       {65, 70},
       {"今回の", "コインを二倍", "にする？"},
       20},
      {"words broken where keeping them whole would take more lines than the box holds",
       "動画を見て復活しますか？",
       {45, 70},
       {"動画を見", "て復活し", "ますか？"},
       20},
      {"two lines not broken inside a katakana word where another break fits",
       "ミッション達成！",
       {60, 60},
       {"ミッション", "達成！"},
       20},
  };
  for (const Case& c : cases) {
    // Measure stands in for the fonts, so the result depends only on the text, the size asked and
    // the box. The height check below counts one lineStep between neighbouring lines plus one
    // drawn size: three lines at 20 px in a box 70 px high pass only with a step of about 25 px or
    // less.
    const engine::sdl::FittedText fitted = engine::sdl::FitText(Measure, c.text, 20.0f, c.box);
    EXPECT_EQ(fitted.lines, c.lines) << c.name;
    EXPECT_FLOAT_EQ(fitted.drawnPixels, c.pixels) << c.name;
    // The lines stay inside the box.
    EXPECT_LE(fitted.lineStep * static_cast<float>(fitted.lines.size() - 1) + fitted.drawnPixels,
              c.box.y + 0.01f)
        << c.name;
  }
}

}  // namespace
