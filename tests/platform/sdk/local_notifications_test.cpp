// The notification package's stand-in: the pending notifications in their file, replaced whole,
// a damaged file read as nothing pending, and delivery while the game runs in the window.
#include "platform/sdk/local_notifications.h"

#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/prefs/prefs_test_support.h"
#include "support/engine_fixture.h"

namespace {

using engine::LocalDateTime;
using engine::LocalNotifications;
using engine::Notification;

// A fixed start lets due times be worked out by hand: a delay of 60 seconds is due at 09:31:00.
constexpr LocalDateTime kStart{2026, 12, 24, 9, 30, 0};

// The identifier, delay and message vary between tests; the other properties are fixed values that
// the round trip through the file is compared with.
Notification Reminder(int identifier, long long delaySeconds, std::string message = "come back") {
  Notification n;
  n.identifier = identifier;
  n.delaySeconds = delaySeconds;
  n.title = "Meadow Dash";
  n.message = std::move(message);
  n.vibrationPatternMs = {500, 500};
  n.smallIconColor = {0.0f, 0.5f, 0.0f, 1.0f};
  n.importance = engine::NotificationImportance::kMax;
  n.executeMode = engine::NotificationExecuteMode::kInexact;
  return n;
}

class LocalNotificationsTest : public meadow_test::EngineFixture {
 protected:
  LocalNotificationsTest() {
    std::filesystem::create_directories(temp.path());
    SetClock(kStart);
  }

  // Ties the date to the present reading of real time, so that a later Tick moves the date on from
  // there.
  void SetClock(const LocalDateTime& at) {
    runtime.app().clock().Set(at, runtime.time().realtime());
  }
  std::filesystem::path file() const { return temp.path() / LocalNotifications::kFileName; }
  // What a later launch reads from the file.
  std::vector<LocalNotifications::Pending> Reread() { return LocalNotifications(file()).pending(); }
  // Flattens each traced call to its operation and identifier, with the delay and the quoted
  // message where the record has a delay.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (const auto& r : sink.OfKind("notification")) {
      std::string call = r["op"].get<std::string>() + " " + r["id"].dump();
      if (r.contains("delay")) call += " " + r["delay"].dump() + " " + r["message"].dump();
      calls.push_back(call);
    }
    return calls;
  }

  meadow_test::TempFolder temp;
};

TEST_F(LocalNotificationsTest, ScheduleKeepsTheDueTimeAndEveryPropertyForALaterLaunch) {
  LocalNotifications package(file());
  // 26 * 3600 + 61 is 93661 seconds, or one day, two hours, one minute and one second. From 24
  // December 09:30:00 that gives 25 December 11:31:01, which crosses midnight.
  Notification sent = Reminder(1234, 26 * 3600 + 61);
  sent.callbackData = "created";
  sent.lightColor = {1.0f, 0.0f, 0.0f, 1.0f};
  package.Schedule(sent);
  // Reread builds a second package on the same path, so what is compared has been through the file
  // and not just through memory.
  const auto pending = Reread();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].due, (LocalDateTime{2026, 12, 25, 11, 31, 1}));
  const Notification& kept = pending[0].notification;
  EXPECT_EQ(kept.message, "come back");
  EXPECT_EQ(kept.callbackData, "created");
  EXPECT_EQ(kept.vibrationPatternMs, (std::vector<int>{500, 500}));
  EXPECT_EQ(kept.smallIconColor, sent.smallIconColor);
  EXPECT_EQ(kept.lightColor, sent.lightColor);
  EXPECT_EQ(kept.importance, engine::NotificationImportance::kMax);
  EXPECT_EQ(kept.executeMode, engine::NotificationExecuteMode::kInexact);
  // The trace holds the delay as it was asked for, not the due time worked out from it.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"schedule 1234 93661 \"come back\""}));
}

// Each case: what is done, in order, then the identifiers left pending in the file.
TEST_F(LocalNotificationsTest, CancelAndScheduleWorkByIdentifier) {
  struct Step {
    bool schedule;
    int id;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> left;
  };
  const std::vector<Case> cases = {
      {"schedule then cancel", {{true, 1234}, {false, 1234}}, {}},
      {"same identifier replaces", {{true, 1234}, {true, 1234}}, {1234}},
      {"another identifier stays", {{true, 7}, {true, 1234}, {false, 1234}}, {7}},
      {"cancel of none pending", {{false, 1234}, {true, 1234}, {false, 99}}, {1234}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the identifiers left by one case would be pending in the next.
    std::filesystem::remove(file());
    LocalNotifications package(file());
    for (const Step& step : c.steps) {
      if (step.schedule) {
        package.Schedule(Reminder(step.id, 60));
      } else {
        package.Cancel(step.id);
      }
    }
    std::vector<int> left;
    for (const auto& p : Reread()) left.push_back(p.notification.identifier);
    EXPECT_EQ(left, c.left);
    // The list in memory must agree with the one a later launch reads.
    EXPECT_EQ(package.pending().size(), c.left.size());
  }
}

TEST_F(LocalNotificationsTest, ReplacingLeavesOneWholeFileAndNoTemporaryBeside) {
  LocalNotifications package(file());
  package.Schedule(Reminder(1234, 60, "first"));
  package.Schedule(Reminder(1234, 120, "second"));
  EXPECT_EQ(meadow_test::FolderNames(temp.path()),
            (std::vector<std::string>{LocalNotifications::kFileName}));
  const auto pending = Reread();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].notification.message, "second");
  // The new delay counts from the moment of scheduling, 09:30:00 plus 120 seconds, and not from
  // the due time of the one it replaces.
  EXPECT_EQ(pending[0].due, (LocalDateTime{2026, 12, 24, 9, 32, 0}));
}

// The new contents cannot be written (a folder stands where the temporary file goes): the
// package raises, and what was pending stays as it was, in memory and on disk.
TEST_F(LocalNotificationsTest, AFileThatCannotBeReplacedRaisesAndKeepsThePendingOne) {
  LocalNotifications package(file());
  package.Schedule(Reminder(1234, 60, "kept"));
  const std::string before = meadow_test::ReadBytes(file());
  std::filesystem::create_directories(file().string() + ".tmp");
  EXPECT_THROW(package.Schedule(Reminder(1234, 60, "lost")), engine::NotificationError);
  // Cancelling rewrites the file too, so it fails in the same way and must leave its entry
  // pending.
  EXPECT_THROW(package.Cancel(1234), engine::NotificationError);
  EXPECT_EQ(meadow_test::ReadBytes(file()), before);
  // Memory may change only after the file has been replaced; otherwise the refused message or an
  // empty list would show here.
  ASSERT_EQ(package.pending().size(), 1u);
  EXPECT_EQ(package.pending()[0].notification.message, "kept");
  EXPECT_EQ(Reread()[0].notification.message, "kept");
}

TEST_F(LocalNotificationsTest, AFolderInPlaceOfTheFileRaises) {
  std::filesystem::create_directories(file());
  // Building the package on a folder does not raise; the error comes when the list has to be
  // written.
  LocalNotifications package(file());
  EXPECT_THROW(package.Schedule(Reminder(1234, 60)), engine::NotificationError);
  EXPECT_TRUE(package.pending().empty());
}

TEST_F(LocalNotificationsTest, ANegativeDelayRaisesAndSchedulesNothing) {
  LocalNotifications package(file());
  EXPECT_THROW(package.Schedule(Reminder(1234, -3600)), engine::NotificationError);
  EXPECT_TRUE(package.pending().empty());
  // The delay is refused before anything is written, so not even an empty list is left behind.
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(LocalNotificationsTest, ADamagedFileReadsAsNothingPendingAndIsReplacedByTheNextSchedule) {
  // From top to bottom: an empty file, one cut short, text that is not JSON, a wrong outer type, a
  // wrong type of list, a date that cannot be read, an identifier given as text, and an entry
  // without a due time.
  const std::vector<std::string> damaged = {
      "",
      "{\"pending\": [",
      "not json at all",
      "[]",
      "{\"pending\": 5}",
      "{\"pending\": [{\"due\": \"tomorrow\", \"notification\": {}}]}",
      "{\"pending\": [{\"due\": \"2026-12-25T09:30:00\", \"notification\": {\"identifier\": "
      "\"1234\"}}]}",
      "{\"pending\": [{\"notification\": {\"identifier\": 1234}}]}",
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    meadow_test::WriteBytes(file(), text);
    const std::size_t mark = sink.records.size();
    LocalNotifications package(file());
    EXPECT_TRUE(package.pending().empty());
    bool warned = false;
    // Looked up before the schedule below, so the warning has to come from reading the damaged
    // text.
    for (const auto& r : sink.OfKind("log", mark)) warned = warned || r["level"] == "warning";
    EXPECT_TRUE(warned);
    package.Schedule(Reminder(1234, 60));
    EXPECT_EQ(Reread().size(), 1u);
  }
}

// Whatever stands in place of the file is read without waiting and only when it is a regular
// file of a sensible size; the next schedule replaces it with one.
TEST_F(LocalNotificationsTest, APipeOrAnOversizedFileReadsAsNothingPendingAtOnce) {
  struct Case {
    const char* name;
    std::string warning;
  } cases[] = {{"pipe", "not a regular file"}, {"oversized", "larger than"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Making the pipe fails when the path already exists, and each case leaves a file there.
    std::filesystem::remove(file());
    if (c.warning == "larger than") {
      // Valid JSON followed by blanks, which JSON allows, and 15 bytes over the limit: its size
      // alone can be the reason for refusing it.
      meadow_test::WriteBytes(
          file(), "{\"pending\": []}" + std::string(LocalNotifications::kMaxFileBytes, ' '));
    } else {
      // Opening a pipe to read normally waits for a writer. None ever comes here, so a plain open
      // would hang the test.
      ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
    }
    const std::size_t mark = sink.records.size();
    LocalNotifications package(file());
    EXPECT_TRUE(package.pending().empty());
    bool warned = false;
    for (const auto& r : sink.OfKind("log", mark))
      warned = warned || r["text"].get<std::string>().find(c.warning) != std::string::npos;
    EXPECT_TRUE(warned);
    package.Schedule(Reminder(1234, 60));
    EXPECT_EQ(Reread().size(), 1u);
  }
}

// Scheduled on the last day a clock can show, a reminder due later is due at its last second,
// and a later launch reads it back rather than calling the file damaged.
TEST_F(LocalNotificationsTest, AReminderDueBeyondTheLastDateIsKeptAtItsLastSecond) {
  SetClock({9999, 12, 31, 9, 0, 0});
  LocalNotifications package(file());
  package.Schedule(Reminder(1234, 2 * 86400));
  package.Schedule(Reminder(99, std::numeric_limits<long long>::max()));
  // From 09:00:00 the last day has 53999 seconds left. Both delays go beyond that, and the second
  // is so large that simply adding it to a present time in seconds would overflow.
  const auto pending = Reread();
  ASSERT_EQ(pending.size(), 2u);
  for (const auto& entry : pending) EXPECT_EQ(entry.due, (LocalDateTime{9999, 12, 31, 23, 59, 59}));
}

// The temporary file the list is written to first is made afresh: a link in its place (left
// by someone else, dangling or not) is never written through.
TEST_F(LocalNotificationsTest, ALinkInPlaceOfTheTemporaryFileIsNotWrittenThrough) {
  const auto outside = temp.path() / "outside.txt";
  const auto temporary = std::filesystem::path(file().string() + ".tmp");
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling" : "to a file");
    // The second pass needs the target gone for its link to dangle. Removing the link itself does
    // not touch the target, and a new link cannot be made while the old one stands.
    std::filesystem::remove(outside);
    std::filesystem::remove(temporary);
    if (!dangling) meadow_test::WriteBytes(outside, "keep");
    std::filesystem::create_symlink(outside, temporary);
    // On the second pass the file still holds 1234 from the first; the same identifier replaces
    // it, so the count stays at one.
    LocalNotifications package(file());
    package.Schedule(Reminder(1234, 60));
    EXPECT_EQ(Reread().size(), 1u);
    // A write through the dangling link would bring the target into being.
    EXPECT_EQ(std::filesystem::exists(outside), !dangling);
    if (!dangling) {
      EXPECT_EQ(meadow_test::ReadBytes(outside), "keep");
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));
  }
}

// In the window the presenter shows what falls due while the game runs; headless there is
// none and the file alone tells.
class DeliveryTest : public LocalNotificationsTest {
 protected:
  // Setting the presenter is left to each test, so that one of them can do without it.
  LocalNotifications& Presented() {
    package.SetPresenter([this](const Notification& n) { shown.push_back(n.message); });
    return package;
  }

  // Built after the base class, so the folder is there and the clock is set by the time file() is
  // called.
  LocalNotifications package{file()};
  std::vector<std::string> shown;
};

TEST_F(DeliveryTest, ShownOnceWhenItFallsDueAndNoLongerPending) {
  Presented().Schedule(Reminder(1234, 2));
  package.Update();
  Tick(1.0);
  package.Update();
  EXPECT_TRUE(shown.empty());
  // The date is now 2.1 seconds past the start and the reminder was due at 2. Two updates follow,
  // so showing it twice would be noticed.
  Tick(1.1);
  package.Update();
  package.Update();
  EXPECT_EQ(shown, (std::vector<std::string>{"come back"}));
  EXPECT_TRUE(package.pending().empty());
  // Delivery also takes the entry out of the file, or a later launch would find it again.
  EXPECT_TRUE(Reread().empty());
  EXPECT_TRUE(sink.Logged({"notification 1234 fell due"}));
}

TEST_F(DeliveryTest, OneDueAtTheMomentOfSchedulingIsShownAtTheNextUpdate) {
  // No time passes before the update, so the due time equals the present one and must already
  // count as due.
  Presented().Schedule(Reminder(1234, 0));
  package.Update();
  EXPECT_EQ(shown, (std::vector<std::string>{"come back"}));
}

TEST_F(DeliveryTest, OneThatFellDueWhileTheGameWasClosedIsWithdrawnUnseen) {
  {
    // These are due at 09:31:00 and 11:30:00, on either side of the 10:00:00 set below. The
    // fixture's package was built before they were written yet has to act on them, so it cannot
    // rely on what its constructor might have read.
    LocalNotifications earlier(file());
    earlier.Schedule(Reminder(1234, 60, "missed"));
    earlier.Schedule(Reminder(7, 7200, "later"));
  }
  SetClock({2026, 12, 24, 10, 0, 0});  // the next launch, half an hour on
  Presented().Update();
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(Reread().size(), 1u);
  EXPECT_EQ(Reread()[0].notification.identifier, 7);
}

TEST_F(DeliveryTest, WithoutAPresenterNothingIsShownAndItStaysPending) {
  package.Schedule(Reminder(1234, 0));
  // Well past the due time, so it is the lack of a presenter that keeps the reminder pending, in
  // memory and in the file.
  Tick(2.0);
  package.Update();
  EXPECT_EQ(Reread().size(), 1u);
  EXPECT_EQ(package.pending().size(), 1u);
}

}  // namespace
