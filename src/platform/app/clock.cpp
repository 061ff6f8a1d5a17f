/*
 * Turns calendar dates into a plain count of seconds and back, so that adding elapsed time to a
 * date is integer addition. A DeviceClock holds its start as such a count, together with the
 * real-time reading at which it was set. At adds the whole seconds passed since then and converts
 * the sum back, which is the path LocalNow takes.
 */
#include "platform/app/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <regex>
#include <string>

#include "platform/core/runtime.h"

namespace engine {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr long long kDaySeconds = 24 * 60 * 60;

// Does not check the date; a caller that needs a real one asks ok() on the result, as
// ParseLocalDateTime does.
year_month_day DateOf(const LocalDateTime& t) {
  return year_month_day{std::chrono::year(t.year),
                        std::chrono::month(static_cast<unsigned>(t.month)),
                        std::chrono::day(static_cast<unsigned>(t.day))};
}

}  // namespace

long long CalendarSeconds(const LocalDateTime& t) {
  // Days before 1970 count negative while the time of day is still added: 1969-12-31T23:59:59 is
  // -1 * 86400 + 86399 = -1.
  const long long date = sys_days(DateOf(t)).time_since_epoch().count();
  return date * kDaySeconds + t.hour * 3600LL + t.minute * 60LL + t.second;
}

LocalDateTime FromCalendarSeconds(long long seconds) {
  // Four-digit years only: a later date could not be read back (and a far one not computed).
  static const long long kFirst = CalendarSeconds({1, 1, 1, 0, 0, 0});
  static const long long kLast = CalendarSeconds({9999, 12, 31, 23, 59, 59});
  seconds = std::clamp(seconds, kFirst, kLast);
  long long date = seconds / kDaySeconds;
  long long time = seconds % kDaySeconds;
  // Division rounds toward zero, so a count before 1970 can leave a negative remainder. For -1 the
  // date is 0 and the time -1; this makes them day -1 and 86399, or 23:59:59.
  if (time < 0) {
    time += kDaySeconds;
    date -= 1;
  }
  const year_month_day ymd{sys_days(days(date))};
  return {static_cast<int>(ymd.year()),
          static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())),
          static_cast<int>(time / 3600),
          static_cast<int>(time / 60 % 60),
          static_cast<int>(time % 60)};
}

std::string IsoText(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::string DefaultText(const LocalDateTime& t) {
  std::tm fields{};
  // std::tm counts years from 1900, and months and days of the year from 0.
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  fields.tm_hour = t.hour;
  fields.tm_min = t.minute;
  fields.tm_sec = t.second;
  fields.tm_yday = t.dayOfYear() - 1;
  fields.tm_wday = static_cast<int>(std::chrono::weekday(sys_days(DateOf(t))).c_encoding());
  char text[64];
  // strftime returns the length it wrote, or 0 when the text does not fit, which gives an empty
  // string.
  return std::string(text, std::strftime(text, sizeof text, "%c", &fields));
}

int LocalDateTime::dayOfYear() const {
  const sys_days first{std::chrono::year(year) / std::chrono::January / 1};
  // For 1 March of a leap year the difference is 31 + 29 = 60 days, so the result is 61.
  return static_cast<int>((sys_days(DateOf(*this)) - first).count()) + 1;
}

std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text) {
  static const std::regex kForm(R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2}))");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(text.begin(), text.end(), m, kForm)) return std::nullopt;
  // The pattern has fixed the number of digits, so stoi always gets a short number and cannot
  // throw.
  auto field = [&m](int i) { return std::stoi(m[i].str()); };
  const LocalDateTime t{field(1), field(2), field(3), field(4), field(5), field(6)};
  // The pattern checks digits only; ok() refuses a date such as 2023-02-29.
  if (!DateOf(t).ok() || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

LocalDateTime MachineLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_sec may be 60 in a leap second, which ParseLocalDateTime would refuse.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
}

void DeviceClock::Set(const LocalDateTime& start, double atRealtime) {
  startSeconds_ = CalendarSeconds(start);
  setAtRealtime_ = atRealtime;
}

LocalDateTime DeviceClock::At(double realtime) const {
  // Rounds down on both sides of the set: set at 10.5, a reading of 12.4 gives 1 and a reading of
  // 10.0 gives -1, where a bare cast would give 0.
  const auto elapsed = static_cast<long long>(std::floor(realtime - setAtRealtime_));
  return FromCalendarSeconds(startSeconds_ + elapsed);
}

LocalDateTime LocalNow() {
  Runtime& runtime = Runtime::Get();
  return runtime.app().clock().At(runtime.time().realtime());
}

}  // namespace engine
