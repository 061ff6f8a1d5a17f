#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A local date and time of day, as the device's clock shows it (no time zone).
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;   // 0 to 23
  int minute = 0;
  int second = 0;

  // 1 for the first of January, up to 366 on the last day of a leap year.
  int dayOfYear() const;
  bool operator==(const LocalDateTime&) const = default;
};

// Reads "YYYY-MM-DDTHH:MM:SS"; nothing when the text is not a real date and time.
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text);

// Seconds since 1970-01-01 00:00:00 of the local calendar, and back: date arithmetic
// without a time zone. Back from seconds, dates stay within years 1 to 9999 (the last second
// of 9999 for anything later), which IsoText writes and ParseLocalDateTime reads back.
long long CalendarSeconds(const LocalDateTime& t);
LocalDateTime FromCalendarSeconds(long long seconds);

// "YYYY-MM-DDTHH:MM:SS", the form ParseLocalDateTime reads.
std::string IsoText(const LocalDateTime& t);
// The system's default text form of a date and time ("Thu Dec 24 09:30:00 2026").
std::string DefaultText(const LocalDateTime& t);

// The machine's local date and time now.
LocalDateTime MachineLocalTime();

// The device clock: a local date and time set at some moment of the runtime's real-time clock,
// from which it runs on with that clock (real time in the window, simulated time headless).
class DeviceClock {
 public:
  // The clock shows start at the real-time reading atRealtime.
  void Set(const LocalDateTime& start, double atRealtime);
  // What the clock shows at the real-time reading realtime (whole seconds since the set).
  LocalDateTime At(double realtime) const;

 private:
  long long startSeconds_ = 0;  // seconds since 1970-01-01 00:00:00 of the local calendar
  double setAtRealtime_ = 0.0;
};

// The runtime's device clock read now.
LocalDateTime LocalNow();

}  // namespace engine
