/*
 * Feeds short script texts to ParseScript and compares the outcome with literal expectations. For
 * accepted lines, the parsed action is turned back into one short text by a chain of describers,
 * so a table can pair an input with its meaning. Rejected lines are compared by full reason and
 * line number, so rewording a parser message or changing a default fails a row here. Later tests
 * cover line counting, the exact size bounds, and the rule that an error comes with an empty
 * command list. The tests share no state, so their order does not matter.
 */
#include "platform/backend/headless/script.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::ParseScript;

// Merges several lambdas into one callable, so that std::visit picks a handler by overload
// resolution on the type held. The using line brings the call operators of the bases into one
// scope; without it a call would be ambiguous between them.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Deduces the base list from the lambdas passed in braces. Before C++20 an aggregate such as this
// needs the guide written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The type word in front is what tells int 12 from string '12' in the table, and the quotes make
// blanks at either end of a string visible. Keep both the bool and the int handler: the two types
// convert into each other, so dropping one would still compile and send its values to the other.
std::string DescribeArg(const engine::OpArg& arg) {
  return std::visit(Overloaded{
                        [](std::monostate) { return std::string("none"); },
                        [](bool b) { return fmt::format("bool {}", b); },
                        [](int i) { return fmt::format("int {}", i); },
                        [](const std::string& s) { return fmt::format("string '{}'", s); },
                    },
                    arg);
}

// Prints the value field that belongs to the stored type and leaves the other two out, so the
// table does not check what those hold.
std::string DescribePref(const engine::PrefSetCommand& c) {
  using Type = engine::SettingsStore::Type;
  switch (c.type) {
    case Type::kInt: return fmt::format("pref {} int {}", c.key, c.intValue);
    case Type::kFloat: return fmt::format("pref {} float {}", c.key, c.floatValue);
    case Type::kString: return fmt::format("pref {} string '{}'", c.key, c.stringValue);
  }
  // Reached for a type outside the three cases. No table row expects this text, so such a command
  // fails its comparison instead of passing unnoticed.
  return "pref ?";
}

// One readable line per command, so that a table can say what each script line parses to.
std::string Describe(const engine::ScriptAction& action) {
  // std::visit needs one return type from its handlers, which is why the fixed words below are
  // built as std::string. An action type that no handler accepts stops the build, so a new command
  // has to be given its text here.
  return std::visit(
      Overloaded{
          [](const engine::WaitCommand& c) { return fmt::format("wait {}", c.seconds); },
          [](const engine::FramesCommand& c) { return fmt::format("frames {}", c.count); },
          [](const engine::PressCommand& c) {
            // Prints both the typed argument and the text it came from, because the typing can
            // lose characters: "press A.b 007" gives int 7 but keeps '007' as text.
            return fmt::format("press {} {} {} text '{}'", c.className, c.operation,
                               DescribeArg(c.arg), c.argText);
          },
          [](const engine::KeyCommand& c) {
            // The named form prints the name alone, so the value of c.key is not checked for it.
            if (c.onlyNamed) return fmt::format("key named '{}'", c.name);
            // The cast prints the enumerator's number, so the table also pins the order of the key
            // enum: inserting a value before Left would change "key 1 'Left'".
            return fmt::format("key {} '{}'", static_cast<int>(c.key), c.name);
          },
          [](const engine::TiltCommand& c) {
            return fmt::format("tilt {} {} {}", c.gravity.x, c.gravity.y, c.gravity.z);
          },
          [](const engine::ContactCommand& c) {
            return fmt::format("contact {} '{}'", c.tag, c.name);
          },
          [](const engine::PrefSetCommand& c) { return DescribePref(c); },
          [](const engine::AdsCommand& c) {
            const bool rewarded = c.kind == engine::AdsCommand::Kind::kRewarded;
            // A kind other than kRewarded prints as interstitial, so a third kind would need its
            // own word here.
            return fmt::format("ads {} {}", rewarded ? "rewarded" : "interstitial", c.ready);
          },
          [](const engine::SwipeCommand& c) {
            return fmt::format("swipe {} {} {}", c.up ? "up" : "down", c.pixels, c.milliseconds);
          },
          [](const engine::TouchCommand& c) {
            // The phase is printed as a number too. The table expects 0 for begin, 1 for move and
            // 3 for end; no script word in it yields 2.
            return fmt::format("touch {} {} {} {}", static_cast<int>(c.phase), c.position.x,
                               c.position.y, c.finger);
          },
          [](const engine::ClickCommand& c) { return fmt::format("click {}", c.button); },
          [](const engine::CaptureCommand& c) { return fmt::format("capture {}", c.path); },
          [](const engine::AutoplayCommand& c) { return fmt::format("autoplay {}", c.on); },
          [](const engine::TapCommand& c) { return fmt::format("tap '{}'", c.name); },
          [](const engine::NetworkCommand& c) { return fmt::format("network {}", c.reachable); },
          [](const engine::SnapshotCommand&) { return std::string("snapshot"); },
          [](const engine::QuitCommand&) { return std::string("quit"); },
      },
      action);
}

// One accepted script line and the text Describe must give for the single command it parses to.
struct GoodLine {
  std::string text;
  std::string parsed;
};

TEST(ParseScript, ReadsEachCommandOfThisBuild) {
  // Several rows are there for an edge. Blanks, tabs and a carriage return around a line are
  // dropped, while double blanks inside a string argument stay. A press argument becomes a bool
  // only in lower case, and an int only if the whole text is one number that fits: 99999999999 is
  // above 2147483647 and stays a string, as does '12 34'. Left-out parts get defaults: 300 pixels
  // and 100 milliseconds for swipe, finger 0 for touch, and the tag itself as the name for
  // contact.
  const std::vector<GoodLine> cases = {
      {"wait 1.5", "wait 1.5"},
      {"wait 0", "wait 0"},
      {"  wait\t 2  ", "wait 2"},
      {"wait 1\r", "wait 1"},
      {"frames 10", "frames 10"},
      {"frames 0", "frames 0"},
      {"press _GameManager.PlayGame", "press _GameManager PlayGame none text ''"},
      {"press A.b true", "press A b bool true text 'true'"},
      {"press A.b false", "press A b bool false text 'false'"},
      {"press A.b 12", "press A b int 12 text '12'"},
      {"press A.b -3", "press A b int -3 text '-3'"},
      {"press A.b 007", "press A b int 7 text '007'"},
      {"press A.b True", "press A b string 'True' text 'True'"},
      {"press A.b 12 34", "press A b string '12 34' text '12 34'"},
      {"press A.b  hello  world ", "press A b string 'hello  world' text 'hello  world'"},
      {"press A.b 99999999999", "press A b string '99999999999' text '99999999999'"},
      {"key back", "key 0 'Escape'"},
      {"key left", "key 1 'Left'"},
      {"key right", "key 2 'Right'"},
      {"key up", "key 3 'Up'"},
      {"key down", "key 4 'Down'"},
      {"key tab", "key 5 'Tab'"},
      {"key shift-tab", "key 6 'Tab'"},
      {"key enter", "key 7 'Return'"},
      {"key named J", "key named 'J'"},
      {"key named  Left Shift ", "key named 'Left Shift'"},
      {"tilt 0.5 -0.25 -1", "tilt 0.5 -0.25 -1"},
      {"contact Coin", "contact Coin 'Coin'"},
      {"contact Obstacle Rock (2)", "contact Obstacle 'Rock (2)'"},
      {"pref set Coins int 250", "pref Coins int 250"},
      {"pref set Coins int -7", "pref Coins int -7"},
      {"pref set Volume float 0.5", "pref Volume float 0.5"},
      {"pref set Name string Lily  May", "pref Name string 'Lily  May'"},
      {"pref set Name string", "pref Name string ''"},
      {"ads rewarded off", "ads rewarded false"},
      {"ads interstitial on", "ads interstitial true"},
      {"swipe up", "swipe up 300 100"},
      {"swipe down 450", "swipe down 450 100"},
      {"swipe up 200 250", "swipe up 200 250"},
      {"touch begin 10 20", "touch 0 10 20 0"},
      {"touch move 10.5 30 1", "touch 1 10.5 30 1"},
      {"touch end 0 0 2", "touch 3 0 0 2"},
      {"click right", "click 1"},
      {"capture out/menu shot.png", "capture out/menu shot.png"},
      {"autoplay on", "autoplay true"},
      {"autoplay  off", "autoplay false"},
      {"tap PlayButton", "tap 'PlayButton'"},
      {"tap  More Games (2) ", "tap 'More Games (2)'"},
      {"network off", "network false"},
      {"network on", "network true"},
      {"snapshot", "snapshot"},
      {"quit", "quit"},
  };
  for (const auto& c : cases) {
    // Adds the script line to a failure message, since the assertions below are the same for every
    // row.
    SCOPED_TRACE(c.text);
    const engine::ParsedScript script = ParseScript(c.text, "t.txt");
    // The message is built only when the check fails, so the empty error is not dereferenced on
    // success. ASSERT leaves the test at the first bad row, which also keeps commands[0] below
    // from being read in an empty list.
    ASSERT_FALSE(script.error) << script.error->Message();
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(Describe(script.commands[0].action), c.parsed);
    EXPECT_EQ(script.commands[0].line, 1);
  }
}

TEST(ParseScript, SkipsBlankAndCommentLinesButCountsThem) {
  // Lines count from 1, skipped ones included: a note on 1, a blank on 2, wait on 3, an indented
  // note on 4, a lone tab on 5, snapshot on 6. The last line, 7, has no newline and must still be
  // read.
  const engine::ParsedScript script =
      ParseScript("# a run\n\nwait 1\n   # indented note\n\t\nsnapshot\nquit", "s.txt");
  ASSERT_FALSE(script.error);
  ASSERT_EQ(script.commands.size(), 3u);
  EXPECT_EQ(script.commands[0].line, 3);
  EXPECT_EQ(script.commands[1].line, 6);
  EXPECT_EQ(script.commands[2].line, 7);
  // A script with no commands is valid: it gives an empty list and no error.
  EXPECT_TRUE(ParseScript("", "empty.txt").commands.empty());
  EXPECT_FALSE(ParseScript("\n# only notes\n", "notes.txt").error);
}

// One rejected script line and the whole reason expected for it, without the file and line that
// Message() puts in front.
struct BadLine {
  std::string text;
  std::string reason;
};

TEST(ParseScript, RejectsBadLinesSayingWhatWasExpected) {
  // These phrases recur in the reasons below, once after "expected" and once after "expected
  // only", so each is spelled in one place.
  const std::string kSeconds = "a number of seconds from 0 to 10000000";
  const std::string kPixels = "a distance in pixels above 0 and at most 100000";
  const std::string kMs = "a duration in whole milliseconds from 1 to 60000";
  const std::string kFrames = "a whole number of frames (0 or more)";
  const std::string kTilt = "three numbers X Y Z (in units of gravity)";
  // The reasons follow a pattern: "got nothing" for a missing part, "got 'x'" for a wrong one, and
  // "expected only" with "got extra 'x'" for a surplus one. Where several numbers are needed, the
  // reason also names the one at fault, as in "got nothing for Z". Some rows sit just past a
  // limit, such as 60001 milliseconds or 10000000.5 seconds. Command words are case sensitive, so
  // 'Wait' is unknown.
  const std::vector<BadLine> cases = {
      {"wait abc", "wait: expected " + kSeconds + ", got 'abc'"},
      {"wait", "wait: expected " + kSeconds + ", got nothing"},
      {"wait -1", "wait: expected " + kSeconds + ", got '-1'"},
      {"wait inf", "wait: expected " + kSeconds + ", got 'inf'"},
      {"wait 1 2", "wait: expected only " + kSeconds + ", got extra '2'"},
      {"wait 1e300", "wait: expected " + kSeconds + ", got '1e300'"},
      {"wait 10000000.5", "wait: expected " + kSeconds + ", got '10000000.5'"},
      {"frames 2.5", "frames: expected " + kFrames + ", got '2.5'"},
      {"frames -1", "frames: expected " + kFrames + ", got '-1'"},
      {"frames", "frames: expected " + kFrames + ", got nothing"},
      {"press PlayGame", "press: expected Class.Operation, got 'PlayGame'"},
      {"press .PlayGame", "press: expected Class.Operation, got '.PlayGame'"},
      {"press _GameManager.", "press: expected Class.Operation, got '_GameManager.'"},
      {"press", "press: expected Class.Operation, got nothing"},
      {"key space",
       "key: expected back, left, right, up, down, tab, shift-tab, enter or named, got 'space'"},
      {"key",
       "key: expected back, left, right, up, down, tab, shift-tab, enter or named, got "
       "nothing"},
      {"key named", "key named: expected the key's name, got nothing"},
      {"key left right", "key: expected only one key name, got extra 'right'"},
      {"tilt 1 2", "tilt: expected " + kTilt + ", got nothing for Z"},
      {"tilt a 0 0", "tilt: expected " + kTilt + ", got 'a' for X"},
      {"tilt 0 0 -1 4", "tilt: expected only " + kTilt + ", got extra '4'"},
      {"contact", "contact: expected a tag and an optional name, got nothing"},
      {"pref get Coins", "pref: expected 'set', got 'get'"},
      {"pref", "pref: expected 'set', got nothing"},
      {"pref set", "pref set: expected KEY int|float|string VALUE, got nothing"},
      {"pref set Coins bool 1",
       "pref set: expected int, float or string after the key, got "
       "'bool'"},
      {"pref set Coins", "pref set: expected int, float or string after the key, got nothing"},
      {"pref set Coins int 1.5", "pref set: expected a 32-bit integer value, got '1.5'"},
      {"pref set Coins int 3000000000",
       "pref set: expected a 32-bit integer value, got '3000000000'"},
      {"pref set Coins int", "pref set: expected a 32-bit integer value, got nothing"},
      {"pref set Coins int 1 2", "pref set: expected only a 32-bit integer value, got extra '2'"},
      {"pref set Volume float loud", "pref set: expected a number value, got 'loud'"},
      {"snapshot now", "snapshot: expected nothing after it, got 'now'"},
      {"quit 1", "quit: expected nothing after it, got '1'"},
      {"jump",
       "unknown command 'jump'; expected wait, frames, press, key, tilt, swipe, touch, tap, "
       "contact, pref, ads, network, click, capture, snapshot or quit"},
      {"Wait 1",
       "unknown command 'Wait'; expected wait, frames, press, key, tilt, swipe, touch, tap, "
       "contact, pref, ads, network, click, capture, snapshot or quit"},
      {"swipe left", "swipe: expected up or down, then optional PIXELS and MS, got 'left'"},
      {"swipe up far", "swipe: expected " + kPixels + ", got 'far'"},
      {"swipe up 0", "swipe: expected " + kPixels + ", got '0'"},
      {"swipe up 1e9", "swipe: expected " + kPixels + ", got '1e9'"},
      {"swipe up 300 1.5", "swipe: expected " + kMs + ", got '1.5'"},
      {"swipe up 300 2147483647", "swipe: expected " + kMs + ", got '2147483647'"},
      {"swipe down 300 60001", "swipe: expected " + kMs + ", got '60001'"},
      {"swipe up 300 100 9",
       "swipe: expected only up or down, then optional PIXELS and MS, got extra '9'"},
      {"touch press 1 2", "touch: expected begin, move or end, got 'press'"},
      {"touch begin 1", "touch: expected begin|move|end X Y [FINGER], got nothing for Y"},
      {"touch end 1 2 -1", "touch: expected a finger number 0 or more, got '-1'"},
      {"click left", "click: expected right, got 'left'"},
      {"click", "click: expected right, got nothing"},
      {"click right twice", "click: expected only one button name, got extra 'twice'"},
      {"ads", "ads: expected rewarded or interstitial, got nothing"},
      {"ads banner on", "ads: expected rewarded or interstitial, got 'banner'"},
      {"ads rewarded yes", "ads rewarded: expected on or off, got 'yes'"},
      {"ads interstitial", "ads interstitial: expected on or off, got nothing"},
      {"ads rewarded on now", "ads: expected only rewarded|interstitial on|off, got extra 'now'"},
      {"tap", "tap: expected the NAME of a control's object, got nothing"},
      {"network", "network: expected on or off, got nothing"},
      {"network down", "network: expected on or off, got 'down'"},
      {"network on now", "network: expected only on or off, got extra 'now'"},
      {"capture", "capture: expected a FILE to write, got nothing"},
      {"autoplay", "autoplay: expected on or off, got nothing"},
      {"autoplay yes", "autoplay: expected on or off, got 'yes'"},
      {"autoplay on now", "autoplay: expected only on|off, got extra 'now'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const engine::ParsedScript script = ParseScript(c.text, "bad.txt");
    // Must be an ASSERT: the checks below dereference the error.
    ASSERT_TRUE(script.error);
    EXPECT_EQ(script.error->reason, c.reason);
    EXPECT_EQ(script.error->line, 1);
    EXPECT_EQ(script.error->file, "bad.txt");
  }
}

// What a script may ask for is bounded: its size, each line's length and its number of
// commands. Each limit holds exactly; one past it names the line where it was passed.
TEST(ParseScript, ScriptsPastTheirBoundsAreRefusedAtTheLineThatPassesThem) {
  // Builds a line of exactly the permitted length. "wait 1" replaces six blanks with six
  // characters, so the size stays the same, and the trailing blanks do not alter the command.
  std::string longest(engine::kMaxScriptLineBytes, ' ');
  longest.replace(0, 6, "wait 1");
  std::string many;
  // Exactly the permitted number of commands. At nine bytes apiece, 200000 of them take 1800000
  // bytes, well under the limit of 8388608, so the row that adds one more meets the command limit
  // and not the size limit.
  for (std::size_t i = 0; i < engine::kMaxScriptCommands; ++i) many += "snapshot\n";
  struct Case {
    std::string text;
    int line;  // 0: accepted
    std::string reason;
  };
  const Case cases[] = {
      {"wait 1\n" + longest + "\n", 0, ""},
      {"wait 1\n" + longest + " \n", 2, "the line is longer than 4096 bytes"},
      {"# " + std::string(5000, '#') + "\n", 1, "the line is longer than 4096 bytes"},
      {many, 0, ""},
      {"# first\n" + many + "quit\n", static_cast<int>(engine::kMaxScriptCommands) + 2,
       "more than 200000 commands in the script"},
      {std::string(engine::kMaxScriptBytes + 1, '\n'), 1,
       "the script is longer than 8388608 bytes"},
  };
  for (const Case& c : cases) {
    // Names the row by its reason, because the script text itself can run to megabytes.
    SCOPED_TRACE(c.reason.empty() ? "accepted" : c.reason);
    const engine::ParsedScript script = ParseScript(c.text, "big.txt");
    // An empty reason marks a row that must be accepted, so there is no error to look into further
    // on.
    if (c.reason.empty()) {
      EXPECT_FALSE(script.error) << script.error->Message();
      continue;
    }
    ASSERT_TRUE(script.error);
    EXPECT_EQ(script.error->reason, c.reason);
    EXPECT_EQ(script.error->line, c.line);
    EXPECT_TRUE(script.commands.empty());
  }
}

TEST(ParseScript, ABadLineRejectsTheWholeScriptWithItsFileAndLine) {
  const engine::ParsedScript script =
      ParseScript("wait 1\n# note\nsnapshot\n\nclick middle\nquit\nframes x\n", "run.txt");
  ASSERT_TRUE(script.error);
  EXPECT_TRUE(script.commands.empty());
  EXPECT_EQ(script.error->line, 5);
  EXPECT_EQ(script.error->Message(), "run.txt:5: click: expected right, got 'middle'");
}

}  // namespace
