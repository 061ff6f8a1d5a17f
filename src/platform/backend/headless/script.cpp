/*
 * Turns script text into typed commands, or into one error for the first bad line; nothing is
 * executed here. ParseScript cuts the text into lines, NextWord takes the command's name off the
 * front, and ParseCommand hands the rest to that command's parser, which eats its arguments the
 * same way. Each parser returns an Outcome, and a failure there ends the whole parse. Parsing
 * works on views into the caller's text, but what a command keeps is copied, so the result does
 * not depend on that text afterwards.
 */
#include "platform/backend/headless/script.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <utility>

namespace engine {

std::string ScriptError::Message() const { return fmt::format("{}:{}: {}", file, line, reason); }

namespace {

// What one line gave: an action, or the reason it is wrong.
struct Outcome {
  // Empty means the line failed; ParseScript tests this field, not whether reason is empty.
  std::optional<ScriptAction> action;
  std::string reason;
};

Outcome Fail(std::string reason) { return {std::nullopt, std::move(reason)}; }
Outcome Ok(ScriptAction action) { return {std::move(action), {}}; }

// A fixed set instead of std::isspace, which depends on the locale and is undefined for negative
// char values. With '\r' in it, lines ending in CRLF read the same as others.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Takes the next whitespace-separated word off the front of rest.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  std::size_t end = 0;
  while (end < rest.size() && !IsSpace(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  // Trimmed again so that an empty rest means no more words, and so that free text such as a name
  // starts at its first visible character.
  rest = Trim(rest.substr(end));
  return word;
}

// The whole word must be the number: for "12x" from_chars stops at the x, ptr falls short of end
// and the parse fails. A value too large for T fails through ec instead of wrapping. A leading '+'
// is refused, and the locale plays no part.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return false;
  // from_chars also accepts "inf" and "nan", which would slip past or upset the range checks of
  // the callers.
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(value);
  return true;
}

std::string Got(std::string_view word) {
  // A missing word then reads as "got nothing" in the message, not as a pair of empty quotes.
  return word.empty() ? std::string("nothing") : fmt::format("'{}'", word);
}

// The reason for words left over after a command's last argument, or "" when there are none.
std::string ExtraWords(std::string_view command, std::string_view expected, std::string_view rest) {
  // Callers take the empty string as success, so this must stay the answer when nothing is left
  // over.
  if (rest.empty()) return {};
  return fmt::format("{}: expected only {}, got extra '{}'", command, expected, rest);
}

Outcome ParseWait(std::string_view rest) {
  constexpr std::string_view kWhat = "a number of seconds from 0 to 10000000";
  std::string_view word = NextWord(rest);
  double seconds = 0.0;
  // Both ends are allowed: `wait 0` is valid and runs no frames.
  if (!ParseNumber(word, seconds) || seconds < 0.0 || seconds > kMaxWaitSeconds) {
    return Fail(fmt::format("wait: expected {}, got {}", kWhat, Got(word)));
  }
  if (auto extra = ExtraWords("wait", kWhat, rest); !extra.empty()) return Fail(extra);
  return Ok(WaitCommand{seconds});
}

Outcome ParseFrames(std::string_view rest) {
  constexpr std::string_view kWhat = "a whole number of frames (0 or more)";
  std::string_view word = NextWord(rest);
  long long count = 0;
  // A fraction such as 1.5 is refused, because the integer parse stops at the dot.
  if (!ParseNumber(word, count) || count < 0) {
    return Fail(fmt::format("frames: expected {}, got {}", kWhat, Got(word)));
  }
  if (auto extra = ExtraWords("frames", kWhat, rest); !extra.empty()) return Fail(extra);
  return Ok(FramesCommand{count});
}

// ARG is true/false, an integer, or else the rest of the line as text.
OpArg ReadPressArg(std::string_view text) {
  // No argument is kept apart from an argument of text, which the last line returns.
  if (text.empty()) return std::monostate{};
  if (text == "true" || text == "false") return text == "true";
  int value = 0;
  // Only text that fits an int counts as one: "12" becomes 12, while "1.5" and "3000000000" stay
  // text. "007" becomes 7 here, which is why ParsePress also keeps the argument as written.
  if (ParseNumber(text, value)) return value;
  return std::string(text);
}

Outcome ParsePress(std::string_view rest) {
  std::string_view target = NextWord(rest);
  // The first dot splits the word, so "Menu.Open 3" gives Menu, Open and the argument 3, and
  // "A.B.C" gives the class A and the operation "B.C". Both sides must be non-empty. Whether the
  // class and operation exist is left to the driver, which has the scene.
  const std::size_t dot = target.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == target.size()) {
    return Fail(fmt::format("press: expected Class.Operation, got {}", Got(target)));
  }
  PressCommand press;
  press.className = std::string(target.substr(0, dot));
  press.operation = std::string(target.substr(dot + 1));
  press.argText = std::string(rest);
  press.arg = ReadPressArg(rest);
  return Ok(std::move(press));
}

Outcome ParseKey(std::string_view rest) {
  struct Named {
    std::string_view word;
    Key key;
    std::string_view name;
  };
  // The first column is the script's word, the last the name reported to whoever listens for key
  // names. tab and shift-tab share the name "Tab" and differ only in the key.
  static constexpr std::array<Named, 8> kKeys{{
      {"back", Key::kBack, "Escape"},
      {"left", Key::kLeft, "Left"},
      {"right", Key::kRight, "Right"},
      {"up", Key::kUp, "Up"},
      {"down", Key::kDown, "Down"},
      {"tab", Key::kTab, "Tab"},
      {"shift-tab", Key::kBackTab, "Tab"},
      {"enter", Key::kEnter, "Return"},
  }};
  constexpr std::string_view kWhat = "back, left, right, up, down, tab, shift-tab, enter or named";
  std::string_view word = NextWord(rest);
  // Handled before the table because the name is the rest of the line, blanks included, and is not
  // checked against any list.
  if (word == "named") {
    const std::string_view name = Trim(rest);
    if (name.empty()) return Fail("key named: expected the key's name, got nothing");
    // kBack only fills the field here: with onlyNamed set, the driver's PressKey reports the name
    // and presses no key.
    return Ok(KeyCommand{Key::kBack, true, std::string(name)});
  }
  for (const Named& named : kKeys) {
    if (word != named.word) continue;
    if (auto extra = ExtraWords("key", "one key name", rest); !extra.empty()) return Fail(extra);
    return Ok(KeyCommand{named.key, false, std::string(named.name)});
  }
  return Fail(fmt::format("key: expected {}, got {}", kWhat, Got(word)));
}

Outcome ParseTilt(std::string_view rest) {
  constexpr std::string_view kWhat = "three numbers X Y Z (in units of gravity)";
  glm::vec3 gravity{0.0f};
  for (int axis = 0; axis < 3; ++axis) {
    std::string_view word = NextWord(rest);
    // The message names the axis that failed: for `tilt 0 1` the third word is missing, so it says
    // "got nothing for Z".
    if (!ParseNumber(word, gravity[axis])) {
      return Fail(fmt::format("tilt: expected {}, got {} for {}", kWhat, Got(word), "XYZ"[axis]));
    }
  }
  if (auto extra = ExtraWords("tilt", kWhat, rest); !extra.empty()) return Fail(extra);
  return Ok(TiltCommand{gravity});
}

Outcome ParseSwipe(std::string_view rest) {
  constexpr std::string_view kWhat = "up or down, then optional PIXELS and MS";
  std::string_view direction = NextWord(rest);
  if (direction != "up" && direction != "down") {
    return Fail(fmt::format("swipe: expected {}, got {}", kWhat, Got(direction)));
  }
  SwipeCommand swipe;
  swipe.up = direction == "up";
  // The two numbers go by position: `swipe up 200` sets the distance and keeps the default 100 ms,
  // and a duration can be given only after a distance.
  if (std::string_view word = NextWord(rest); !word.empty()) {
    if (!ParseNumber(word, swipe.pixels) || swipe.pixels <= 0.0f ||
        swipe.pixels > kMaxSwipePixels) {
      return Fail(fmt::format("swipe: expected a distance in pixels above 0 and at most {}, got {}",
                              kMaxSwipePixels, Got(word)));
    }
  }
  if (std::string_view word = NextWord(rest); !word.empty()) {
    // The upper bound limits the work of QueueSwipe, which queues one move per frame: 60000 ms at
    // 30 fps is already 1800 moves.
    if (!ParseNumber(word, swipe.milliseconds) || swipe.milliseconds <= 0 ||
        swipe.milliseconds > kMaxSwipeMilliseconds) {
      return Fail(
          fmt::format("swipe: expected a duration in whole milliseconds from 1 to {}, got {}",
                      kMaxSwipeMilliseconds, Got(word)));
    }
  }
  if (auto extra = ExtraWords("swipe", kWhat, rest); !extra.empty()) return Fail(extra);
  return Ok(swipe);
}

Outcome ParseTouch(std::string_view rest) {
  constexpr std::string_view kWhat = "begin|move|end X Y [FINGER]";
  static constexpr std::array<std::pair<std::string_view, TouchPhase>, 3> kPhases{
      {{"begin", TouchPhase::kBegan}, {"move", TouchPhase::kMoved}, {"end", TouchPhase::kEnded}}};
  TouchCommand touch;
  std::string_view phase = NextWord(rest);
  // An unknown phase leaves found at the end, which must be tested before found->second is read.
  const auto* found =
      std::find_if(kPhases.begin(), kPhases.end(), [&](const auto& p) { return p.first == phase; });
  if (found == kPhases.end()) {
    return Fail(fmt::format("touch: expected begin, move or end, got {}", Got(phase)));
  }
  touch.phase = found->second;
  // The position is kept as written, with y down and no check against the screen, whose size is
  // not known here; QueueTouch flips it.
  for (int axis = 0; axis < 2; ++axis) {
    std::string_view word = NextWord(rest);
    if (!ParseNumber(word, touch.position[axis])) {
      return Fail(fmt::format("touch: expected {}, got {} for {}", kWhat, Got(word), "XY"[axis]));
    }
  }
  // The finger is optional and stays 0 when left out. The order of phases is not checked: an `end`
  // without a `begin` parses.
  if (std::string_view word = NextWord(rest); !word.empty()) {
    if (!ParseNumber(word, touch.finger) || touch.finger < 0) {
      return Fail(fmt::format("touch: expected a finger number 0 or more, got {}", Got(word)));
    }
  }
  if (auto extra = ExtraWords("touch", kWhat, rest); !extra.empty()) return Fail(extra);
  return Ok(touch);
}

Outcome ParseContact(std::string_view rest) {
  std::string_view tag = NextWord(rest);
  if (tag.empty()) return Fail("contact: expected a tag and an optional name, got nothing");
  // The tag is one word and the name the rest of the line: `contact Coin Big Coin` gives the tag
  // "Coin" and the name "Big Coin", and `contact Coin` uses "Coin" for both.
  ContactCommand contact{std::string(tag), std::string(rest.empty() ? tag : rest)};
  return Ok(std::move(contact));
}

// Reads VALUE of the given type into pref; returns the reason when it does not read.
std::string ReadPrefValue(std::string_view type, std::string_view rest, PrefSetCommand& pref) {
  // A string takes the rest of the line, inner blanks included, and may be empty: `pref set name
  // string` stores "". Numbers take exactly one word.
  if (type == "string") {
    pref.type = SettingsStore::Type::kString;
    pref.stringValue = std::string(rest);
    return {};
  }
  const bool isInt = type == "int";
  const std::string_view what = isInt ? "a 32-bit integer value" : "a number value";
  std::string_view word = NextWord(rest);
  // Each type is read straight into its own field, so an integer beyond 32 bits is refused instead
  // of being cut down.
  const bool read = isInt ? ParseNumber(word, pref.intValue) : ParseNumber(word, pref.floatValue);
  pref.type = isInt ? SettingsStore::Type::kInt : SettingsStore::Type::kFloat;
  if (!read) return fmt::format("pref set: expected {}, got {}", what, Got(word));
  return ExtraWords("pref set", what, rest);
}

Outcome ParsePref(std::string_view rest) {
  std::string_view verb = NextWord(rest);
  if (verb != "set") return Fail(fmt::format("pref: expected 'set', got {}", Got(verb)));
  PrefSetCommand pref;
  pref.key = std::string(NextWord(rest));
  if (pref.key.empty()) return Fail("pref set: expected KEY int|float|string VALUE, got nothing");
  std::string_view type = NextWord(rest);
  // Must come before ReadPrefValue, which treats whatever is neither string nor int as a float.
  if (type != "int" && type != "float" && type != "string") {
    return Fail(
        fmt::format("pref set: expected int, float or string after the key, got {}", Got(type)));
  }
  if (auto reason = ReadPrefValue(type, rest, pref); !reason.empty()) return Fail(reason);
  return Ok(std::move(pref));
}

Outcome ParseAds(std::string_view rest) {
  std::string_view kind = NextWord(rest);
  AdsCommand ads;
  if (kind == "rewarded" || kind == "interstitial") {
    ads.kind = kind == "rewarded" ? AdsCommand::Kind::kRewarded : AdsCommand::Kind::kInterstitial;
  } else {
    return Fail(fmt::format("ads: expected rewarded or interstitial, got {}", Got(kind)));
  }
  std::string_view state = NextWord(rest);
  if (state != "on" && state != "off") {
    // From here on the kind is known to be good, so the message can name it.
    return Fail(fmt::format("ads {}: expected on or off, got {}", kind, Got(state)));
  }
  ads.ready = state == "on";
  if (auto extra = ExtraWords("ads", "rewarded|interstitial on|off", rest); !extra.empty()) {
    return Fail(extra);
  }
  return Ok(ads);
}

// For commands without arguments. Command appears only in the return value, so the caller has to
// name it: ParseBare<QuitCommand>(name, rest).
template <class Command>
Outcome ParseBare(std::string_view name, std::string_view rest) {
  if (!rest.empty())
    return Fail(fmt::format("{}: expected nothing after it, got '{}'", name, rest));
  return Ok(Command{});
}

Outcome ParseClick(std::string_view rest) {
  const std::string_view word = NextWord(rest);
  if (word != "right") return Fail(fmt::format("click: expected right, got {}", Got(word)));
  if (auto extra = ExtraWords("click", "one button name", rest); !extra.empty()) return Fail(extra);
  // 1 is the secondary button, the only one a script can click.
  return Ok(ClickCommand{1});
}

Outcome ParseCapture(std::string_view rest) {
  if (rest.empty()) return Fail("capture: expected a FILE to write, got nothing");
  // The path may contain blanks, as it is the rest of the line; it is neither opened nor checked
  // here.
  return Ok(CaptureCommand{std::string(rest)});
}

Outcome ParseAutoplay(std::string_view rest) {
  std::string_view state = NextWord(rest);
  if (state != "on" && state != "off")
    return Fail(fmt::format("autoplay: expected on or off, got {}", Got(state)));
  if (auto extra = ExtraWords("autoplay", "on|off", rest); !extra.empty()) return Fail(extra);
  return Ok(AutoplayCommand{state == "on"});
}

Outcome ParseTap(std::string_view rest) {
  if (rest.empty()) return Fail("tap: expected the NAME of a control's object, got nothing");
  // Not cut into words, so an object whose name has blanks in it can be tapped.
  return Ok(TapCommand{std::string(rest)});
}

Outcome ParseNetwork(std::string_view rest) {
  std::string_view state = NextWord(rest);
  if (state != "on" && state != "off") {
    return Fail(fmt::format("network: expected on or off, got {}", Got(state)));
  }
  if (auto extra = ExtraWords("network", "on or off", rest); !extra.empty()) return Fail(extra);
  return Ok(NetworkCommand{state == "on"});
}

// Names match exactly, case included. A new command needs a branch here, an alternative in
// ScriptAction and a case in the driver's Apply, whose visit does not compile while one is
// missing.
Outcome ParseCommand(std::string_view name, std::string_view rest) {
  if (name == "wait") return ParseWait(rest);
  if (name == "frames") return ParseFrames(rest);
  if (name == "press") return ParsePress(rest);
  if (name == "key") return ParseKey(rest);
  if (name == "tilt") return ParseTilt(rest);
  if (name == "contact") return ParseContact(rest);
  if (name == "swipe") return ParseSwipe(rest);
  if (name == "touch") return ParseTouch(rest);
  if (name == "pref") return ParsePref(rest);
  if (name == "ads") return ParseAds(rest);
  if (name == "click") return ParseClick(rest);
  if (name == "capture") return ParseCapture(rest);
  if (name == "autoplay") return ParseAutoplay(rest);
  if (name == "tap") return ParseTap(rest);
  if (name == "network") return ParseNetwork(rest);
  if (name == "snapshot") return ParseBare<SnapshotCommand>(name, rest);
  if (name == "quit") return ParseBare<QuitCommand>(name, rest);
  return Fail(
      fmt::format("unknown command '{}'; expected wait, frames, press, key, tilt, swipe, "
                  "touch, tap, contact, pref, ads, network, click, capture, snapshot or quit",
                  name));
}

}  // namespace

ParsedScript ParseScript(std::string_view text, std::string_view fileName) {
  ParsedScript script;
  int lineNumber = 0;
  // Drops the commands gathered so far, so a caller sees either a full list or an error. It
  // captures lineNumber by reference and therefore reports the line reached at the time of the
  // call.
  const auto fail = [&](std::string reason) {
    script.commands.clear();
    script.error = ScriptError{std::string(fileName), lineNumber, std::move(reason)};
    return script;
  };
  if (text.size() > kMaxScriptBytes) {
    lineNumber = 1;
    return fail(fmt::format("the script is longer than {} bytes", kMaxScriptBytes));
  }
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a last newline, substr(0, npos) above took all that was left, and the empty view
    // ends the loop. A newline at the very end does not start another line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    // Measured before trimming, so blanks and comment lines count against the limit too.
    if (line.size() > kMaxScriptLineBytes)
      return fail(fmt::format("the line is longer than {} bytes", kMaxScriptLineBytes));
    line = Trim(line);
    // Skipped lines still count in lineNumber. '#' starts a comment only at the front: `wait 1 #
    // pause` fails because of its extra words.
    if (line.empty() || line.front() == '#') continue;
    // Tested before the push, so exactly kMaxScriptCommands are accepted and the next one is
    // refused.
    if (script.commands.size() == kMaxScriptCommands)
      return fail(fmt::format("more than {} commands in the script", kMaxScriptCommands));
    // NextWord moves line past the name, so what is passed on below is only the arguments.
    std::string_view name = NextWord(line);
    Outcome outcome = ParseCommand(name, line);
    if (!outcome.action) return fail(std::move(outcome.reason));
    script.commands.push_back({lineNumber, std::move(*outcome.action)});
  }
  return script;
}

}  // namespace engine
