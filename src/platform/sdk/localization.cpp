/*
 * Loads a phrase table from each JSON file at construction, looks phrases up in these tables and
 * puts the results on Text components. Words translates a key and fills its places; SetWords keeps
 * the key, the values and the shown words on the Text, and RetranslateTexts compares those words
 * with what is shown to decide what to set again. Changing the language alone leaves shown texts
 * as they are, so RetranslateTexts has to run after it for each scene.
 */
#include "platform/sdk/localization.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/app/files.h"
#include "platform/app/runtime.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/sdk/services.h"
#include "platform/ui/text.h"
#include "platform/ui/text_runs.h"

namespace engine {

LocalLocalization::LocalLocalization(const std::filesystem::path& folder,
                                     std::string startingLanguage)
    : current_(startingLanguage.empty() ? kDefaultLanguage : std::move(startingLanguage)) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".json") LoadFile(entry.path());
  }
  if (error) {
    Log::Warning(fmt::format("localization: cannot read '{}': {}; every phrase stays English",
                             folder.string(), error.message()));
  }
}

void LocalLocalization::LoadFile(const std::filesystem::path& file) {
  // The entry is made before the file is read, so a language whose file fails still has an empty
  // table: languages() lists it, and Translate shows English without the no-phrases warning.
  auto& table = phrases_[file.stem().string()];
  std::string text, refused;
  if (ReadRegularFile(file, kMaxAssetBytes, text, refused) != FileRead::kRead) {
    // Said once: the game makes its localization more than once (the services' own, then the
    // one of the command line's language).
    static std::set<std::string, std::less<>> told;
    if (told.insert(file.string()).second)
      Log::Error(fmt::format("localization: {}; its phrases are shown in English",
                             refused.empty() ? "'" + file.string() + "' is gone" : refused));
    return;
  }
  try {
    const nlohmann::json document = nlohmann::json::parse(text);
    // Entries go in one by one, so a value that is not a string ends the loop by an exception and
    // those before it stay in the table.
    for (const auto& [english, text] : document.at("phrases").items())
      table[english] = text.get<std::string>();
  } catch (const std::exception& error) {
    Log::Error(
        fmt::format("localization: '{}' is not a phrase table: {}", file.string(), error.what()));
  }
}

const LocalLocalization::Table* LocalLocalization::TableOf(std::string_view language) const {
  const auto found = phrases_.find(language);
  return found == phrases_.end() ? nullptr : &found->second;
}

// Looks in the current language's table, then in the English one, then gives the phrase itself, so
// the English table can reword a key. The pseudo-language is tested first because it is made from
// the English text and needs no table.
std::string LocalLocalization::Translate(std::string_view phrase) const {
  const Table* english = TableOf(kDefaultLanguage);
  const auto inEnglish = [&]() -> std::string {
    if (english != nullptr) {
      if (const auto text = english->find(phrase); text != english->end()) return text->second;
    }
    return std::string(phrase);
  };
  if (current_ == kPseudoLanguage) return PseudoWords(inEnglish());
  const Table* table = TableOf(current_);
  if (table == nullptr) {
    if (current_ != kDefaultLanguage && reported_.insert(current_).second) {
      Log::Warning(fmt::format("localization: no phrases for the language '{}'; shown in English",
                               current_));
    }
    return inEnglish();
  }
  const auto text = table->find(phrase);
  return text == table->end() ? inEnglish() : text->second;
}

std::vector<std::string> LocalLocalization::languages() const {
  std::vector<std::string> names;
  for (const auto& [name, table] : phrases_) names.push_back(name);
  return names;
}

bool LocalLocalization::HasPhrase(std::string_view language, std::string_view phrase) const {
  const Table* table = TableOf(language == kPseudoLanguage ? kDefaultLanguage : language);
  return table != nullptr && table->find(phrase) != table->end();
}

// ---- The pseudo-language

namespace {

// The accented form of each letter, a to z.
constexpr const char32_t* kAccentedLower = U"àƀçďéƒĝĥîĵķľḿñöþǫŕšţüṽŵẋýž";
constexpr const char32_t* kAccentedUpper = U"ÅƁÇĎÉƑĜĤÎĴĶĻṀÑÖÞǪŔŠŢÜṼŴẊÝŽ";

}  // namespace

// The added length is two fifths, rounded up. For ten letters, wanted is 10 + 24 / 5 = 14: the
// opening bracket and the letters make 11, the loop adds a space and one tilde, and the closing
// bracket makes 14.
std::string PseudoWords(std::string_view english) {
  const std::u32string text = ui::DecodeUtf8(english);
  std::u32string out = U"[";
  int depth = 0;  // inside a {} place
  for (char32_t c : text) {
    if (c == U'{') ++depth;
    if (depth == 0 && c >= U'a' && c <= U'z') {
      out.push_back(kAccentedLower[c - U'a']);
    } else if (depth == 0 && c >= U'A' && c <= U'Z') {
      out.push_back(kAccentedUpper[c - U'A']);
    } else {
      out.push_back(c);
    }
    // Without the test for depth a stray } would make it negative, and the letters after it would
    // no longer be accented.
    if (c == U'}' && depth > 0) --depth;
  }
  // At least 40% longer than the English, brackets included: the rest in a word of its own, as
  // a translation's further words would be.
  const std::size_t wanted = text.size() + (text.size() * 2 + 4) / 5;
  // (in words of five, so that a line can break between them).
  for (std::size_t run = 6; out.size() + 1 < wanted; ++run) {
    // run starts at 6 so that a space comes first; set to 0 there, it counts five tildes before
    // the next space.
    out.push_back(run == 6 ? U' ' : U'~');
    if (run == 6) run = 0;
  }
  out.push_back(U']');
  return ui::EncodeUtf8(out);
}

// ---- Shown words

namespace {

// The words with their {} places filled, or nothing when they do not fit the values.
bool Fill(const std::string& words, const std::vector<std::string>& args, std::string& out) {
  // With no values the words are copied unformatted, so braces in them show as they are.
  if (args.empty()) {
    out = words;
    return true;
  }
  try {
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    for (const std::string& arg : args) store.push_back(arg);
    out = fmt::vformat(words, store);
    return true;
  } catch (const fmt::format_error&) {
    return false;
  }
}

}  // namespace

// A translation with two places but one value makes Fill fail, and the key is filled instead; if
// that fails too, the key is shown with its braces.
std::string Words(std::string_view key, const std::vector<std::string>& args) {
  std::string out;
  if (Runtime::Exists() && Fill(LocalizationPackage().Translate(key), args, out)) return out;
  if (Fill(std::string(key), args, out)) return out;
  return std::string(key);
}

void SetWords(Text& text, std::string_view key, std::vector<std::string> args) {
  text.asIs = false;
  text.phrase = key;
  text.phraseArgs = std::move(args);
  text.text = key.empty() ? std::string() : Words(key, text.phraseArgs);
  text.phraseText = text.text;
}

// With the phrase cleared, RetranslateTexts passes this text by.
void SetAsIs(Text& text, std::string words) {
  text.phrase.clear();
  text.phraseArgs.clear();
  text.phraseText.clear();
  text.asIs = true;
  text.text = std::move(words);
}

void RetranslateTexts(Scene& scene) {
  for (const auto& object : scene.objects()) {
    if (object->isDestroyed()) continue;
    Text* text = object->GetComponent<Text>();
    if (text == nullptr || text->phrase.empty()) continue;
    if (text->text != text->phraseText) {  // written over: the phrase no longer shows
      text->phrase.clear();
      text->phraseArgs.clear();
      text->phraseText.clear();
      continue;
    }
    text->text = Words(text->phrase, text->phraseArgs);
    text->phraseText = text->text;
  }
}

// An empty text, or one of kCommon characters alone, gives false.
bool HasLetters(std::string_view text) {
  for (char32_t c : ui::DecodeUtf8(text))
    if (ui::ScriptOf(c) != ui::Script::kCommon) return true;
  return false;
}

}  // namespace engine
