#include "platform/app/clock.h"

#include <optional>
#include <string>

#include "support/engine_fixture.h"

namespace {

using engine::LocalDateTime;

TEST(LocalDateTime, ReadsOnlyRealDatesAndTimes) {
  const std::pair<const char*, std::optional<LocalDateTime>> cases[] = {
      {"2026-03-01T09:05:07", LocalDateTime{2026, 3, 1, 9, 5, 7}},
      {"2024-02-29T23:59:59", LocalDateTime{2024, 2, 29, 23, 59, 59}},
      {"2026-02-29T10:00:00", std::nullopt},  // not a leap year
      {"2026-13-01T10:00:00", std::nullopt},
      {"2026-01-01T24:00:00", std::nullopt},
      {"2026-01-01T10:60:00", std::nullopt},
      {"2026-01-01 10:00:00", std::nullopt},
      {"2026-1-1T10:00:00", std::nullopt},
      {"2026-01-01T10:00:00Z", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(engine::ParseLocalDateTime(text), expected) << text;
}

TEST(LocalDateTime, CountsTheDayOfTheYearFromOne) {
  const std::pair<LocalDateTime, int> cases[] = {
      {{2026, 1, 1}, 1},  {{2026, 2, 1}, 32},    {{2026, 3, 1}, 60},
      {{2024, 3, 1}, 61}, {{2026, 12, 31}, 365}, {{2024, 12, 31}, 366},
  };
  for (const auto& [date, day] : cases)
    EXPECT_EQ(date.dayOfYear(), day) << date.year << "-" << date.month;
}

// Each date as the ISO text ParseLocalDateTime reads back, the default form, and one second
// on (across a day, a month, a leap day and a year).
TEST(LocalDateTime, WritesItsTextFormsAndCountsSecondsAcrossTheCalendar) {
  struct Case {
    LocalDateTime at;
    const char* iso;
    const char* text;
    LocalDateTime next;
  };
  const Case cases[] = {
      {{2026, 12, 24, 9, 30, 0},
       "2026-12-24T09:30:00",
       "Thu Dec 24 09:30:00 2026",
       {2026, 12, 24, 9, 30, 1}},
      {{2026, 3, 1, 23, 59, 59},
       "2026-03-01T23:59:59",
       "Sun Mar  1 23:59:59 2026",
       {2026, 3, 2, 0, 0, 0}},
      {{2024, 2, 28, 23, 59, 59},
       "2024-02-28T23:59:59",
       "Wed Feb 28 23:59:59 2024",
       {2024, 2, 29, 0, 0, 0}},
      {{2026, 12, 31, 23, 59, 59},
       "2026-12-31T23:59:59",
       "Thu Dec 31 23:59:59 2026",
       {2027, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iso);
    EXPECT_EQ(engine::IsoText(c.at), c.iso);
    EXPECT_EQ(engine::ParseLocalDateTime(engine::IsoText(c.at)), c.at);
    EXPECT_EQ(engine::DefaultText(c.at), c.text);
    EXPECT_EQ(engine::FromCalendarSeconds(engine::CalendarSeconds(c.at) + 1), c.next);
  }
}

// Dates past the last second of 9999 (a clock run on, a reminder far ahead) stay there, and
// before year 1 at its first second: a five-digit year could not be read back.
TEST(LocalDateTime, SecondsBeyondFourDigitYearsStayAtTheirEnds) {
  const LocalDateTime last{9999, 12, 31, 23, 59, 59};
  const LocalDateTime first{1, 1, 1, 0, 0, 0};
  const long long end = engine::CalendarSeconds(last);
  for (long long seconds :
       {end, end + 1, end + 86400 * 400LL, std::numeric_limits<long long>::max()})
    EXPECT_EQ(engine::FromCalendarSeconds(seconds), last) << seconds;
  for (long long seconds :
       {engine::CalendarSeconds(first) - 1, std::numeric_limits<long long>::min()})
    EXPECT_EQ(engine::FromCalendarSeconds(seconds), first) << seconds;
  EXPECT_EQ(engine::ParseLocalDateTime(engine::IsoText(last)), last);
}

TEST(DeviceClock, RunsOnFromTheSetTimeWithTheRealTimeClock) {
  engine::DeviceClock clock;
  clock.Set({2026, 12, 31, 23, 59, 58}, 10.0);
  EXPECT_EQ(clock.At(10.0), (LocalDateTime{2026, 12, 31, 23, 59, 58}));
  EXPECT_EQ(clock.At(11.9), (LocalDateTime{2026, 12, 31, 23, 59, 59}));
  EXPECT_EQ(clock.At(12.0), (LocalDateTime{2027, 1, 1, 0, 0, 0}));  // over the new year
  EXPECT_EQ(clock.At(12.0).dayOfYear(), 1);
}

class DeviceClockRuntimeTest : public meadow_test::EngineFixture {};

// Headless the real-time clock is simulated: frames move the device clock too.
TEST_F(DeviceClockRuntimeTest, TheRuntimeClockAdvancesWithSimulatedRealTime) {
  runtime.app().clock().Set({2026, 6, 1, 9, 5, 7}, runtime.time().realtime());
  EXPECT_EQ(engine::LocalNow(), (LocalDateTime{2026, 6, 1, 9, 5, 7}));
  time().SetTimeScale(0.0f);  // the device clock runs on while the game is paused
  Tick(3.0);
  EXPECT_EQ(engine::LocalNow(), (LocalDateTime{2026, 6, 1, 9, 5, 10}));
}

}  // namespace
