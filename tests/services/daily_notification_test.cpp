// The daily reminder: every start of the game scene withdraws the pending reminder and
// schedules a fresh one Hours ahead; the package's errors are logged and the game goes on.
#include "services/daily_notification.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/prefs/prefs_test_support.h"
#include "platform/sdk/local_notifications.h"
#include "platform/sdk/services.h"
#include "services/game_config.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

using engine::LocalDateTime;
using engine::LocalNotifications;

// Late enough in the year that a delay of 200 hours crosses into the next one.
constexpr LocalDateTime kFirstStart{2026, 12, 24, 9, 30, 0};

// Stands for a package whose calls fail as told.
class FailingPackage : public engine::NotificationPackage {
 public:
  FailingPackage(bool failCancel, bool failSchedule)
      : failCancel_(failCancel), failSchedule_(failSchedule) {}

 protected:
  // Neither override writes a record, so the cancel and schedule records that the tests expect
  // even from a failing package are made outside these two.
  void DoCancel(int) override {
    if (failCancel_) throw engine::NotificationError("no such service");
  }
  void DoSchedule(const engine::Notification&) override {
    if (failSchedule_) throw engine::NotificationError("no room left");
  }

 private:
  bool failCancel_;
  bool failSchedule_;
};

class DailyNotificationTest : public testing::GameSceneTest {
 protected:
  using Adjust = std::function<void(DailyNotification&)>;

  // Only quiets the log. Each test starts the scene through Launch, because the clock, the package
  // and the hours must be in place before the first frame.
  void SetUp() override { engine::Log::SetEchoToStderr(false); }

  // A launch of the game scene at that local time, on the notification file of every launch
  // of this test (or on package), run to its second frame. adjust changes the scene's
  // reminder before its first frame.
  void Launch(const LocalDateTime& at, const Adjust& adjust = {},
              std::unique_ptr<engine::NotificationPackage> package = {}) {
    // The old runtime ends before the new one is built, so two never exist at once. The records
    // are cleared after that, so whatever it wrote while ending is not counted for the new launch.
    runtime_.reset();
    sink_.records.clear();
    runtime_ = std::make_unique<engine::Runtime>(7);
    runtime_->trace().SetSink(&sink_);
    // The clock has to be set before the first frame, when the reminder reads it for its callback
    // text and due time.
    runtime_->app().clock().Set(at, runtime_->time().realtime());
    if (!package) package = std::make_unique<LocalNotifications>(file());
    runtime_->app().services().SetNotifications(std::move(package));
    runtime_->LoadScene(BuildGameScene());
    if (adjust) adjust(*runtime_->scene()->FindObjectOfType<DailyNotification>(true));
    Frames(2);
  }
  std::filesystem::path file() const { return temp_.path() / LocalNotifications::kFileName; }
  // Reads the file through a new object instead of asking the running package, so the tests see
  // what was really saved.
  std::vector<LocalNotifications::Pending> PendingInFile() {
    return LocalNotifications(file()).pending();
  }
  // The notification records, each as "op id" or "op id delay title message".
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (const auto& r : sink_.OfKind("notification")) {
      std::string call = r["op"].get<std::string>() + " " + r["id"].dump();
      if (r["op"] == "schedule")
        call += " " + r["delay"].dump() + " " + r["title"].get<std::string>() + " / " +
                r["message"].get<std::string>();
      calls.push_back(call);
    }
    return calls;
  }
  // The debug lines of the reminder, in order.
  std::vector<std::string> ReminderLog() const {
    std::vector<std::string> lines;
    for (const auto& text : sink_.LogTexts())
      if (text.starts_with("Notification: ")) lines.push_back(text);
    return lines;
  }

  // One folder serves all launches of a test, so a pending reminder outlives the runtime that
  // scheduled it, as it would outlive a restart of the game.
  meadow_test::TempFolder temp_;
};

TEST_F(DailyNotificationTest, AStartCancelsThenSchedulesTheConfiguredReminder) {
  Launch(kFirstStart);
  const GameConfig& config = GameConfig::Get();
  // The delay expected below is 24 * 3600 = 86400 seconds, so the test stops here if the
  // configured hours differ.
  ASSERT_EQ(config.reminderHours, 24);
  ASSERT_FALSE(config.reminderText.empty());
  // Both calls use the id 1234, so their order matters: a cancel after the schedule would withdraw
  // the new reminder.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"cancel 1234", "schedule 1234 86400 Meadow Dash / " +
                                                                  config.reminderText}));
  EXPECT_EQ(ReminderLog(), (std::vector<std::string>{"Notification: Daily Notification Canceled.",
                                                     "Notification: Scheduled Success."}));
  Frames(30);
  EXPECT_EQ(Calls().size(), 2u) << "only the first frame touches the reminder";
}

TEST_F(DailyNotificationTest, TheReminderCarriesEveryPropertyOfTheDesign) {
  Launch(kFirstStart);
  const auto pending = PendingInFile();
  ASSERT_EQ(pending.size(), 1u);
  const engine::Notification& n = pending[0].notification;
  const std::string& text = GameConfig::Get().reminderText;
  EXPECT_EQ(n.identifier, 1234);
  EXPECT_EQ(n.title, "Meadow Dash");
  EXPECT_EQ(n.message, text);
  EXPECT_EQ(n.ticker, text);
  EXPECT_TRUE(n.sound);
  EXPECT_EQ(n.customSound, "");
  EXPECT_TRUE(n.vibrate);
  // The round brackets make six entries of 500. Braces would make a list of two, 6 and 500.
  EXPECT_EQ(n.vibrationPatternMs, (std::vector<int>(6, 500)));
  EXPECT_TRUE(n.light);
  EXPECT_EQ(n.lightColor, (engine::NotificationColor{1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(n.lightOnMs, 1000);
  EXPECT_EQ(n.lightOffMs, 1000);
  EXPECT_EQ(n.smallIcon, engine::NotificationPackage::kStarIcon);
  EXPECT_EQ(n.smallIconColor, (engine::NotificationColor{0.0f, 0.5f, 0.0f, 1.0f}));
  EXPECT_EQ(n.largeIcon, "app_icon");
  EXPECT_EQ(n.executeMode, engine::NotificationExecuteMode::kInexact);
  EXPECT_EQ(n.importance, engine::NotificationImportance::kMax);
  EXPECT_FALSE(n.repeat);
  // The device clock, as --date sets it, in the system's default form.
  EXPECT_EQ(n.callbackData, "notification created at Thu Dec 24 09:30:00 2026");
}

TEST_F(DailyNotificationTest, EveryStartLeavesExactlyOneReminderDueHoursAfterIt) {
  Launch(kFirstStart);
  Launch({2026, 12, 24, 21, 15, 40});  // within the 24 hours
  const auto pending = PendingInFile();
  ASSERT_EQ(pending.size(), 1u);
  // This is 24 hours after the second start. The first reminder would have been due at 09:30:00 on
  // the same day, so this time also shows which of the two was kept.
  EXPECT_EQ(pending[0].due, (LocalDateTime{2026, 12, 25, 21, 15, 40}));
  EXPECT_EQ(pending[0].notification.callbackData,
            "notification created at Thu Dec 24 21:15:40 2026");
}

TEST_F(DailyNotificationTest, HoursSetInTheSceneDecideTheDueTime) {
  struct Case {
    int hours;
    LocalDateTime due;
  };
  // 200 hours are 8 days and 8 hours: from 24 December 09:30 the days lead to 1 January 09:30 and
  // the hours to 17:30.
  const std::vector<Case> cases = {
      {0, kFirstStart},  // due at the moment of the start
      {1, {2026, 12, 24, 10, 30, 0}},
      {200, {2027, 1, 1, 17, 30, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours);
    // The value set on the component wins over the 24 hours of the configuration.
    Launch(kFirstStart, [&c](DailyNotification& reminder) { reminder.Hours = c.hours; });
    const auto pending = PendingInFile();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].due, c.due);
    // The space at the end closes the number, so an expected 3600 would not match a longer one
    // such as 36000.
    EXPECT_EQ(Calls().back().rfind("schedule 1234 " + std::to_string(c.hours * 3600) + " ", 0), 0u);
  }
}

TEST_F(DailyNotificationTest, PackageErrorsAreLoggedAndNeitherStopsTheOtherStepNorTheGame) {
  struct Case {
    bool failCancel;
    bool failSchedule;
    std::vector<std::string> log;
  };
  const std::string canceled = "Notification: Daily Notification Canceled.";
  const std::string scheduled = "Notification: Scheduled Success.";
  const std::string cancelError = "Notification: Exception in Scheduling...no such service";
  const std::string scheduleError = "Notification: Exception in Creating...no room left";
  // Each step handles its own error: a failed cancel still lets the schedule succeed, and a failed
  // schedule does not change the line of the cancel. With both failing, both errors are logged in
  // the order of the steps.
  const std::vector<Case> cases = {
      {true, false, {cancelError, scheduled}},
      {false, true, {canceled, scheduleError}},
      {true, true, {cancelError, scheduleError}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.failCancel << c.failSchedule);
    Launch(kFirstStart, {}, std::make_unique<FailingPackage>(c.failCancel, c.failSchedule));
    EXPECT_EQ(ReminderLog(), c.log);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[1].rfind("schedule 1234", 0), 0u) << "scheduling was still asked";
    gm().PlayGame();
    Frames(1);
    // A time scale of 0 one frame after PlayGame serves as the sign that the menu still reacts
    // after the errors.
    EXPECT_EQ(timeScale(), 0.0f) << "the menu still starts a run";
  }
}

TEST_F(DailyNotificationTest, ANegativeHoursIsRefusedByThePackageAndLogged) {
  Launch(kFirstStart, [](DailyNotification& reminder) { reminder.Hours = -2; });
  // The cancel has run and logged its line before the schedule is refused, so two lines are
  // expected and the error is the second.
  ASSERT_EQ(ReminderLog().size(), 2u);
  // Only the beginning is compared, because the rest is the package's own error text.
  EXPECT_TRUE(ReminderLog()[1].starts_with("Notification: Exception in Creating..."));
  EXPECT_TRUE(PendingInFile().empty());
}

}  // namespace
}  // namespace game
