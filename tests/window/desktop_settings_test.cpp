/*
 * Runs ReadDesktopMotion against a real session bus with a fake settings portal on it, and against
 * an address where no bus listens. For each case a dbus-daemon is started, its address goes into
 * DBUS_SESSION_BUS_ADDRESS, and a thread may then answer ReadOne with that case's one setting. The
 * order matters: ready() is checked first, and Use() comes before StartPortal(), because
 * sd_bus_open_user takes its address from that variable. The variable belongs to the whole
 * process, so a bus in use must be destroyed before the next one starts.
 */
#include "platform/backend/sdl/desktop_settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

using engine::sdl::ReadDesktopMotion;

// A session bus of the test's own (dbus-daemon), and on it a stand-in for the desktop portal
// whose settings the test chooses: ReadOne answers what it holds and fails for anything else,
// as the portal does for a setting it does not know.
class PrivateBus {
 public:
  PrivateBus() {
    int out[2];
    if (pipe(out) != 0) return;
    daemon_ = fork();
    if (daemon_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      if (std::FILE* quiet = std::fopen("/dev/null", "w")) dup2(fileno(quiet), STDERR_FILENO);
      // --nofork keeps the daemon under the pid that fork returned, which the destructor signals
      // and reaps. The address goes to descriptor 1, now the pipe.
      execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1",
             static_cast<char*>(nullptr));
      // Reached only when execlp fails; _exit leaves the exit handlers and buffered output copied
      // from the test process alone.
      _exit(127);
    }
    // While the parent held this write end, fgets below would never see end of file from a daemon
    // that failed to start.
    close(out[1]);
    char line[512] = {};
    std::FILE* from = fdopen(out[0], "r");
    if (from != nullptr && std::fgets(line, sizeof line, from) != nullptr)
      address_ = std::string(line, std::strcspn(line, "\n"));
    if (from != nullptr) std::fclose(from);
  }
  ~PrivateBus() {
    // The portal goes first, while its connection still has a daemon to flush to.
    StopPortal();
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
    }
    if (saved_)
      setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  bool ready() const { return !address_.empty(); }
  void Use() {
    if (const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_ = before;
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }

  // The portal holds one setting: (space, key) with a uint32 or a boolean value.
  void StartPortal(std::string space, std::string key, char type, std::uint32_t value) {
    // Set before the thread starts, so ReadOne can read these fields without a lock.
    space_ = std::move(space);
    key_ = std::move(key);
    type_ = type;
    value_ = value;
    if (sd_bus_open_user(&bus_) < 0) return;
    // Static because sd-bus keeps using the table after this call returns.
    static const sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("ReadOne", "ss", "v", &PrivateBus::ReadOne, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/portal/desktop",
                             "org.freedesktop.portal.Settings", kVtable, this);
    // The name is requested after the object is in place, and the call waits for the bus's answer
    // before the thread takes over the connection.
    sd_bus_request_name(bus_, "org.freedesktop.portal.Desktop", 0);
    serving_ = true;
    server_ = std::thread([this] {
      while (serving_) {
        // A positive result means something was handled and more may be queued, so it tries again
        // before waiting.
        if (sd_bus_process(bus_, nullptr) > 0) continue;
        // In microseconds: an idle thread looks at serving_ again after at most 20 ms, which
        // bounds the join in StopPortal.
        sd_bus_wait(bus_, 20'000);
      }
    });
  }
  void StopPortal() {
    serving_ = false;
    // The thread must have ended before the connection is closed under it. Without a portal, or on
    // a second call, both steps are skipped.
    if (server_.joinable()) server_.join();
    if (bus_ != nullptr) sd_bus_flush_close_unref(bus_);
    bus_ = nullptr;
  }

 private:
  static int ReadOne(sd_bus_message* call, void* self, sd_bus_error* error) {
    auto& bus = *static_cast<PrivateBus*>(self);
    const char* space = nullptr;
    const char* key = nullptr;
    if (sd_bus_message_read(call, "ss", &space, &key) < 0) return -EINVAL;
    if (bus.space_ != space || bus.key_ != key)
      return sd_bus_error_set(error, "org.freedesktop.portal.Error.NotFound", "no such setting");
    if (bus.type_ == 'u') return sd_bus_reply_method_return(call, "v", "u", bus.value_);
    // A D-Bus boolean is passed to sd-bus as an int, hence the cast.
    return sd_bus_reply_method_return(call, "v", "b", static_cast<int>(bus.value_));
  }

  pid_t daemon_ = -1;
  std::string address_;
  std::optional<std::string> saved_;
  sd_bus* bus_ = nullptr;
  std::thread server_;
  std::atomic<bool> serving_{false};
  std::string space_, key_;
  char type_ = 'u';
  std::uint32_t value_ = 0;
};

TEST(DesktopSettings, ReadsThePortalsReducedMotionElseGnomesAnimationsElseNothing) {
  struct Case {
    const char* name;
    const char* space;  // null: no portal on the bus
    const char* key;
    char type;
    std::uint32_t value;
    std::optional<bool> reduced;
  };
  // The two settings run opposite ways: reduced-motion 1 means reduced, while enable-animations 0
  // does.
  const Case cases[] = {
      {"the portal asks to reduce", "org.freedesktop.appearance", "reduced-motion", 'u', 1, true},
      {"the portal has no preference", "org.freedesktop.appearance", "reduced-motion", 'u', 0,
       false},
      {"GNOME's animations off", "org.gnome.desktop.interface", "enable-animations", 'b', 0, true},
      {"GNOME's animations on", "org.gnome.desktop.interface", "enable-animations", 'b', 1, false},
      {"a portal that says neither", "org.example", "other", 'u', 1, std::nullopt},
      {"no portal", nullptr, nullptr, 'u', 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateBus bus;
    // The skip returns from the whole test, so the remaining cases are not tried either.
    if (!bus.ready()) GTEST_SKIP() << "dbus-daemon cannot start a session bus here";
    bus.Use();
    if (c.space != nullptr) bus.StartPortal(c.space, c.key, c.type, c.value);
    const auto motion = ReadDesktopMotion();
    EXPECT_EQ(motion.reduced, c.reduced) << motion.source;
    EXPECT_FALSE(motion.source.empty());
  }
}

TEST(DesktopSettings, WithoutASessionBusNothingIsSaid) {
  const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::optional<std::string> saved =
      before ? std::optional<std::string>(before) : std::nullopt;
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/meadow-dash-test-bus", 1);
  const auto motion = ReadDesktopMotion();
  if (saved)
    setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_FALSE(motion.reduced.has_value());
  EXPECT_EQ(motion.source, "no session bus");
}

}  // namespace
