#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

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
class LocalLocalization : public Localization {
 public:
  static constexpr const char* kDefaultLanguage = "English";

  // startingLanguage is the current language until one is set (empty: English).
  LocalLocalization(const std::filesystem::path& folder, std::string startingLanguage = {});

  std::string currentLanguage() const override { return current_; }
  void SetCurrentLanguage(std::string_view name) override { current_ = name; }
  std::string Translate(std::string_view phrase) const override;

  // The languages that have a file, by name.
  std::vector<std::string> languages() const;

 private:
  void LoadFile(const std::filesystem::path& file);

  std::string current_;
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> phrases_;
};

}  // namespace engine
