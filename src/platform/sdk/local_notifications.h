#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/app/clock.h"
#include "platform/sdk/notification_package.h"

namespace engine {

// The local-notification package's stand-in. It keeps the pending notifications, each with its
// due time on the device clock (an absolute local date and time, so it holds across launches),
// in a JSON file, typically notifications.json in the data folder, replaced whole at every
// change. A damaged file reads as nothing pending. Without a file it keeps them in memory.
// While the game runs, a notification that falls due is handed to the presenter, which the
// window sets to show it on the desktop, and is then no longer pending (one that fell due while
// the game was closed is withdrawn unseen); without a presenter (headless) nothing is shown
// and everything stays pending.
class LocalNotifications : public NotificationPackage {
 public:
  static constexpr const char* kFileName = "notifications.json";
  // The list is a few reminders; a larger file is not read (as damaged: nothing pending).
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  struct Pending {
    Notification notification;
    LocalDateTime due;
  };
  using Presenter = std::function<void(const Notification&)>;

  LocalNotifications() = default;
  explicit LocalNotifications(std::filesystem::path file) : file_(std::move(file)) {}
  const std::filesystem::path& file() const { return file_; }

  // The pending notifications, soonest scheduled first; the file is read on first use.
  const std::vector<Pending>& pending();
  // The pending notification with that identifier, if any.
  std::optional<Pending> Find(int identifier);

  void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

  void Update() override;

 protected:
  void DoCancel(int identifier) override;
  void DoSchedule(const Notification& notification) override;

 private:
  void Load();
  // Writes pending as the file; throws NotificationError when it cannot be replaced.
  void Save(const std::vector<Pending>& pending) const;

  std::filesystem::path file_;
  std::vector<Pending> pending_;
  Presenter presenter_;
  std::optional<long long> watchingSince_;  // calendar seconds of the first Update shown
  bool loaded_ = false;
};

}  // namespace engine
