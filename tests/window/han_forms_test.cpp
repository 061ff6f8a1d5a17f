// Chinese, Japanese and Korean write many of the same characters in forms of their own: each
// language's interface draws them from its own face of the CJK font collection.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/backend/sdl/text_renderer.h"

namespace {

TEST(HanForms, ChineseJapaneseAndKoreanEachDrawTheirOwnForms) {
  engine::sdl::TextRenderer renderer;
  std::map<std::string, std::vector<unsigned char>> drawn;
  std::map<std::string, std::pair<std::string, long>> faces;
  for (const char* language : {"Chinese", "Japanese", "Korean"}) {
    faces[language] = renderer.HanFace(language);
    renderer.SetLanguage(language);
    const engine::sdl::TextImage image = renderer.Render("返角", 64);
    ASSERT_GT(image.width, 0) << language;
    drawn[language] = image.rgba;
  }
  EXPECT_NE(faces["Chinese"], faces["Japanese"]);
  EXPECT_NE(faces["Chinese"], faces["Korean"]);
  EXPECT_NE(faces["Japanese"], faces["Korean"]);
  // The pixels differ too: the faces do give other forms, not only other names.
  EXPECT_NE(drawn["Chinese"], drawn["Japanese"]);
  EXPECT_NE(drawn["Chinese"], drawn["Korean"]);
  // A line with kana keeps the Japanese forms whatever the language.
  renderer.SetLanguage("Chinese");
  const engine::sdl::TextImage mixed = renderer.Render("返かえ", 64);
  renderer.SetLanguage("Japanese");
  EXPECT_EQ(mixed.rgba, renderer.Render("返かえ", 64).rgba);
}

}  // namespace
