/*
 * Keeps the list of scheduled notifications in memory and mirrors it to a JSON file, when one is
 * given, so that it outlives the process. The file is read once, on first need. Scheduling and
 * cancelling prepare a changed copy, save it and only then adopt it, so a failed write throws and
 * leaves the list in memory as it was. Update takes out what has fallen due and hands it to
 * presenter_, provided it came due after watching began.
 */
#include "platform/sdk/local_notifications.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/app/files.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/data_folder.h"

namespace engine {

// These names and the field names below are the file's format, so renaming one changes how
// existing files read. A text not in a table reads as that table's first entry, and a field
// missing from the file keeps its default.
NLOHMANN_JSON_SERIALIZE_ENUM(NotificationExecuteMode,
                             {{NotificationExecuteMode::kInexact, "inexact"},
                              {NotificationExecuteMode::kExact, "exact"},
                              {NotificationExecuteMode::kExactAllowWhileIdle,
                               "exactAllowWhileIdle"}})

NLOHMANN_JSON_SERIALIZE_ENUM(NotificationImportance, {{NotificationImportance::kNone, "none"},
                                                      {NotificationImportance::kMin, "min"},
                                                      {NotificationImportance::kLow, "low"},
                                                      {NotificationImportance::kDefault, "default"},
                                                      {NotificationImportance::kHigh, "high"},
                                                      {NotificationImportance::kMax, "max"}})

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(NotificationColor, r, g, b, a)

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Notification, identifier, delaySeconds, title,
                                                message, ticker, sound, customSound, vibrate,
                                                vibrationPatternMs, light, lightColor, lightOnMs,
                                                lightOffMs, smallIcon, smallIconColor, largeIcon,
                                                executeMode, importance, callbackData, repeat,
                                                repeatIntervalSeconds)

namespace {

using FileJson = nlohmann::json;

// Without a Runtime the machine's clock is used, so scheduling works before the engine is up.
LocalDateTime Now() { return Runtime::Exists() ? LocalNow() : MachineLocalTime(); }

FileJson ToJson(const std::vector<LocalNotifications::Pending>& pending) {
  FileJson list = FileJson::array();
  for (const auto& entry : pending)
    list.push_back({{"due", IsoText(entry.due)}, {"notification", entry.notification}});
  return {{"pending", list}};
}

// Throws when the document is not what Save writes.
std::vector<LocalNotifications::Pending> FromJson(const FileJson& document) {
  std::vector<LocalNotifications::Pending> pending;
  for (const FileJson& entry : document.at("pending")) {
    const auto due = ParseLocalDateTime(entry.at("due").get<std::string>());
    // One bad entry rejects the whole document: Load catches the exception and starts with an
    // empty list.
    if (!due) throw NotificationError("a due time that is not a date and time");
    pending.push_back({entry.at("notification").get<Notification>(), *due});
  }
  return pending;
}

}  // namespace

const std::vector<LocalNotifications::Pending>& LocalNotifications::pending() {
  Load();
  return pending_;
}

// Returns a copy, so it stays valid when the list changes later.
std::optional<LocalNotifications::Pending> LocalNotifications::Find(int identifier) {
  for (const Pending& entry : pending())
    if (entry.notification.identifier == identifier) return entry;
  return std::nullopt;
}

void LocalNotifications::Load() {
  if (loaded_) return;
  // Set before reading, so a missing, refused or damaged file is not tried again and its warning
  // is logged once.
  loaded_ = true;
  if (file_.empty()) return;
  std::string text;
  std::string error;
  switch (ReadRegularFile(file_, kMaxFileBytes, text, error)) {
    case FileRead::kMissing: return;
    case FileRead::kRefused:
      Log::Warning(fmt::format("notifications stand-in: {}; nothing is pending", error));
      return;
    case FileRead::kRead: break;
  }
  try {
    pending_ = FromJson(FileJson::parse(text));
  } catch (const std::exception& damage) {
    // The damaged file itself is left in place until the next Save replaces it.
    pending_.clear();
    Log::Warning(fmt::format("notifications stand-in: '{}' is damaged ({}); nothing is pending",
                             file_.string(), damage.what()));
  }
}

// Takes the list as an argument rather than reading pending_, so that a caller can write a new
// list before adopting it.
void LocalNotifications::Save(const std::vector<Pending>& pending) const {
  if (file_.empty()) return;
  std::string why;
  // A bare file name has no parent folder to make.
  if (file_.has_parent_path() && !EnsureFolder(file_.parent_path(), why))
    throw NotificationError(fmt::format("cannot make the folder of '{}': {}", file_.string(), why));
  why = WriteFileAtomically(file_, ToJson(pending).dump(2) + "\n");
  if (!why.empty())
    throw NotificationError(fmt::format("cannot write '{}': {}", file_.string(), why));
}

void LocalNotifications::DoCancel(int identifier) {
  Load();
  std::vector<Pending> kept = pending_;
  std::erase_if(kept,
                [identifier](const Pending& p) { return p.notification.identifier == identifier; });
  // Nothing had this identifier, so the file is not rewritten.
  if (kept.size() == pending_.size()) return;
  Save(kept);
  // Reached only when Save did not throw, which keeps memory and file in step.
  pending_ = std::move(kept);
}

void LocalNotifications::DoSchedule(const Notification& notification) {
  if (notification.delaySeconds < 0)
    throw NotificationError(fmt::format("a delay of {} s is before the moment of scheduling",
                                        notification.delaySeconds));
  Load();
  std::vector<Pending> next = pending_;
  // Scheduling an identifier that is already pending replaces the earlier notification.
  std::erase_if(next, [&notification](const Pending& p) {
    return p.notification.identifier == notification.identifier;
  });
  // Any delay: one past the last date the clock can show is due at that date's last second.
  const long long now = CalendarSeconds(Now());
  // The limit is tested by subtraction because the sum itself could overflow. With now at 1000, a
  // delay of 60 gives 1060, while a delay within 1000 of the largest value is held at that value.
  const long long due = notification.delaySeconds > std::numeric_limits<long long>::max() - now
                            ? std::numeric_limits<long long>::max()
                            : now + notification.delaySeconds;
  next.push_back({notification, FromCalendarSeconds(due)});
  Save(next);
  pending_ = std::move(next);
}

// A notification that fell due while the game was closed is withdrawn unseen: only one that
// falls due while it runs can be shown.
void LocalNotifications::Update() {
  // With no presenter, due notifications stay pending instead of being taken out unseen.
  if (!presenter_) return;
  Load();
  const long long now = CalendarSeconds(Now());
  // Set by the first Update that has a presenter and kept from then on; it is the line between
  // missed and presentable.
  if (!watchingSince_) watchingSince_ = now;
  auto isDue = [now](const Pending& entry) { return CalendarSeconds(entry.due) <= now; };
  // Every frame asks; only a frame with something due copies and writes anything.
  if (std::none_of(pending_.begin(), pending_.end(), isDue)) return;
  std::vector<Pending> due;
  std::vector<Pending> kept;
  for (const Pending& entry : pending_) (isDue(entry) ? due : kept).push_back(entry);
  // Adopted before saving, the reverse of DoSchedule: if the write fails, the entry must still be
  // gone from memory, or it would be presented again on the next frame.
  pending_ = kept;
  try {
    Save(kept);
  } catch (const NotificationError& error) {
    Log::Warning(fmt::format("notifications stand-in: {}", error.what()));
  }
  for (const Pending& entry : due) {
    // With watching begun at 1000, an entry due at 940 is dropped here, and one due at 1000 or
    // 1030 is presented.
    if (CalendarSeconds(entry.due) < *watchingSince_) continue;
    Log::Info(fmt::format("notifications stand-in: notification {} fell due; handed to the desktop",
                          entry.notification.identifier));
    // The loop runs over a local list and pending_ is already up to date, so a presenter that
    // schedules or cancels does not disturb it.
    presenter_(entry.notification);
  }
}

}  // namespace engine
