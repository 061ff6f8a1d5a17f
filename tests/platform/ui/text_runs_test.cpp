#include "platform/ui/text_runs.h"

#include <gtest/gtest.h>

namespace {

using engine::ui::Script;
using engine::ui::TextRun;

TEST(TextRuns, CharactersBelongToTheirScripts) {
  EXPECT_EQ(engine::ui::ScriptOf(U'a'), Script::kLatin);
  EXPECT_EQ(engine::ui::ScriptOf(U'é'), Script::kLatin);
  EXPECT_EQ(engine::ui::ScriptOf(U'Ж'), Script::kCyrillic);
  EXPECT_EQ(engine::ui::ScriptOf(U'ب'), Script::kArabic);
  EXPECT_EQ(engine::ui::ScriptOf(U'क'), Script::kDevanagari);
  EXPECT_EQ(engine::ui::ScriptOf(U'日'), Script::kCjk);
  EXPECT_EQ(engine::ui::ScriptOf(U'7'), Script::kCommon);
  EXPECT_EQ(engine::ui::ScriptOf(U' '), Script::kCommon);
  EXPECT_STREQ(engine::ui::ScriptTag(Script::kArabic), "Arab");
}

TEST(TextRuns, Utf8RoundTrips) {
  const std::string text = "Score: 12 — نقاط 日本 ✓";
  const std::u32string chars = engine::ui::DecodeUtf8(text);
  EXPECT_EQ(chars[0], U'S');
  EXPECT_EQ(chars.size(), 21u);
  EXPECT_EQ(engine::ui::EncodeUtf8(chars), text);
}

TEST(TextRuns, AMixedLabelSplitsByScriptAndCommonCharactersJoinTheirNeighbours) {
  const std::u32string text = U"Coins: 5 日本";
  const std::vector<TextRun> runs = engine::ui::SplitRuns(text, std::vector<int>(text.size(), 0));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].script, Script::kLatin);
  EXPECT_EQ(runs[0].end, 9u);  // "Coins: 5 " stays Latin
  EXPECT_EQ(runs[1].script, Script::kCjk);
  // Leading common characters take the script that follows them.
  const std::u32string quoted = U"«Жук»";
  const auto cyrillic = engine::ui::SplitRuns(quoted, std::vector<int>(quoted.size(), 0));
  ASSERT_EQ(cyrillic.size(), 1u);
  EXPECT_EQ(cyrillic[0].script, Script::kCyrillic);
}

// Arabic text with a number: the bidi algorithm gives the letters level 1 and the digits
// level 2; the number must stay one left-to-right run inside the right-to-left line.
TEST(TextRuns, ANumberInsideArabicKeepsItsDigitOrder) {
  const std::u32string text = U"نقاط 120 الآن";
  std::vector<int> levels(text.size(), 1);
  for (std::size_t i = 5; i < 8; ++i) levels[i] = 2;
  const std::vector<TextRun> runs = engine::ui::SplitRuns(text, levels);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[0].rightToLeft());
  EXPECT_EQ(runs[1].begin, 5u);
  EXPECT_EQ(runs[1].end, 8u);
  EXPECT_FALSE(runs[1].rightToLeft());
  EXPECT_EQ(runs[1].script, Script::kArabic);  // drawn with the Arabic font
  // Drawn from the left: the last words first, the number in the middle, the first word last.
  EXPECT_EQ(engine::ui::VisualOrder(runs), (std::vector<std::size_t>{2, 1, 0}));
}

TEST(TextRuns, VisualOrderReversesOnlyTheRightToLeftStretches) {
  std::vector<TextRun> runs = {{0, 4, Script::kLatin, 0},
                               {4, 8, Script::kArabic, 1},
                               {8, 9, Script::kArabic, 1},
                               {9, 12, Script::kLatin, 0}};
  EXPECT_EQ(engine::ui::VisualOrder(runs), (std::vector<std::size_t>{0, 2, 1, 3}));
  for (TextRun& run : runs) run.level = 0;
  EXPECT_EQ(engine::ui::VisualOrder(runs), (std::vector<std::size_t>{0, 1, 2, 3}));
}

}  // namespace
