#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class Text;

// The localization package: a current language known by name, and phrases named by their
// English wording.
class Localization {
 public:
  virtual ~Localization() = default;

  virtual std::string currentLanguage() const = 0;
  // Any name is taken; a language the package has no phrases for translates nothing.
  virtual void SetCurrentLanguage(std::string_view name) = 0;
  // The phrase in the current language; the phrase itself when there is no translation.
  virtual std::string Translate(std::string_view phrase) const = 0;
};

// The package's own implementation: one JSON file per language in a folder (assets/lang),
// named after the language ("German.json"), holding {"phrases": {english: translation}}.
// A file that cannot be read or parsed is logged and gives that language no phrases.
// A phrase a table lacks, and every phrase of a language without a table, is shown in
// English (logged once per language name); the pseudo-language shows the English phrases
// lengthened, accented and bracketed, for finding layout faults before translators do.
class LocalLocalization : public Localization {
 public:
  static constexpr const char* kDefaultLanguage = "English";
  static constexpr const char* kPseudoLanguage = "Pseudo";

  // startingLanguage is the current language until one is set (empty: English).
  LocalLocalization(const std::filesystem::path& folder, std::string startingLanguage = {});

  std::string currentLanguage() const override { return current_; }
  void SetCurrentLanguage(std::string_view name) override { current_ = name; }
  std::string Translate(std::string_view phrase) const override;

  // The languages that have a file, by name.
  std::vector<std::string> languages() const;
  // Whether that language's own table translates the phrase (the pseudo-language: whether
  // English does).
  bool HasPhrase(std::string_view language, std::string_view phrase) const;

 private:
  using Table = std::map<std::string, std::string, std::less<>>;
  void LoadFile(const std::filesystem::path& file);
  const Table* TableOf(std::string_view language) const;

  std::string current_;
  std::map<std::string, Table, std::less<>> phrases_;
  mutable std::set<std::string, std::less<>> reported_;  // languages logged as without a table
};

// The pseudo-language's form of English words: every letter accented, in brackets, and words
// of tildes after them that make it 40% longer; {} places are kept as they are.
std::string PseudoWords(std::string_view english);

// ---- Shown words. Every text the interface shows in words is set from a phrase of the
// language table: its key is the phrase's English wording, and {} in it are places for
// values (numbers keep their Western digits), filled in order.

// The phrase in the current language with its places filled; a translation whose places do
// not fit the values falls back to the English wording.
std::string Words(std::string_view key, const std::vector<std::string>& args = {});
template <typename... Args>
std::string WordsOf(std::string_view key, const Args&... args) {
  return Words(key, {fmt::to_string(args)...});
}

// Sets the text from a phrase and keeps it there, so that a language change puts it in the
// new language (RetranslateTexts). An empty key empties the text.
void SetWords(Text& text, std::string_view key, std::vector<std::string> args = {});
template <typename... Args>
void SetWordsOf(Text& text, std::string_view key, const Args&... args) {
  SetWords(text, key, {fmt::to_string(args)...});
}
// Sets a text shown as written in every language: a name in its own script, a sign.
void SetAsIs(Text& text, std::string words);
// Every text of the scene (hidden ones too) that still shows its phrase's words is set again
// in the current language; one something wrote over keeps what it shows.
void RetranslateTexts(Scene& scene);
// Whether the text is in words (has a letter of any script), so needs a phrase or asIs.
bool HasLetters(std::string_view text);

}  // namespace engine
