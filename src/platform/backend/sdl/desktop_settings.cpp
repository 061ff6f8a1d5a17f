/*
 * Asks the desktop portal whether the user wants reduced motion, with blocking calls on a bus
 * connection opened for this one read. ReadDesktopMotion tries the appearance setting first and
 * GNOME's animation switch only if that gives no number; ReadSetting makes each request and
 * ReadVariant unpacks the reply. A setting that cannot be read counts as not found, and the result
 * then has no answer but still a source text.
 */
#include "platform/backend/sdl/desktop_settings.h"

#include <fmt/format.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>

namespace engine::sdl {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr std::uint64_t kTimeoutMicroseconds = 500'000;  // a start never waits long for it

// A setting's value as the variant the reply holds: ReadOne gives it as it is, the older Read
// wraps it in one more variant.
struct Value {
  bool found = false;
  char type = 0;
  std::uint32_t number = 0;
  int flag = 0;
};

// Calls itself to go through nested variants: for a number wrapped twice, the first pass enters
// the outer variant and the second reads the "u" inside. Only "u" and "b" are read; another type
// leaves found false.
bool ReadVariant(sd_bus_message* reply, Value& value) {
  char type = 0;
  const char* contents = nullptr;
  if (sd_bus_message_peek_type(reply, &type, &contents) < 0 || type != 'v' || !contents)
    return false;
  if (std::strcmp(contents, "v") == 0) {
    if (sd_bus_message_enter_container(reply, 'v', "v") < 0) return false;
    const bool read = ReadVariant(reply, value);
    sd_bus_message_exit_container(reply);
    return read;
  }
  if (std::strcmp(contents, "u") == 0)
    value.found = sd_bus_message_read(reply, "v", "u", &value.number) >= 0;
  else if (std::strcmp(contents, "b") == 0)
    value.found = sd_bus_message_read(reply, "v", "b", &value.flag) >= 0;
  value.type = contents[0];
  return value.found;
}

Value ReadSetting(sd_bus* bus, const char* space, const char* key) {
  Value value;
  for (const char* method : {"ReadOne", "Read"}) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(bus, kPortal, kPath, kSettings, method, &error, &reply, "ss",
                                     space, key);
    if (r >= 0) ReadVariant(reply, value);
    sd_bus_message_unref(reply);
    const bool noMethod = sd_bus_error_has_name(&error, SD_BUS_ERROR_UNKNOWN_METHOD);
    sd_bus_error_free(&error);
    // A timeout or a missing setting gives a different error, so the loop ends there after one
    // call.
    if (value.found || !noMethod) break;  // only a portal without ReadOne is asked again
  }
  return value;
}

}  // namespace

DesktopMotion ReadDesktopMotion() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return {std::nullopt, "no session bus"};
  sd_bus_set_method_call_timeout(bus, kTimeoutMicroseconds);
  DesktopMotion motion{std::nullopt, "no portal setting of reduced motion"};
  const Value reduced = ReadSetting(bus, "org.freedesktop.appearance", "reduced-motion");
  if (reduced.found && reduced.type == 'u') {
    // Only 1 counts as reduce: 0 gives false, which is still an answer, so the animation switch is
    // not asked.
    motion = {reduced.number == 1,
              fmt::format("org.freedesktop.appearance reduced-motion = {}", reduced.number)};
  } else {
    const Value animations = ReadSetting(bus, "org.gnome.desktop.interface", "enable-animations");
    // The sense is turned round: a flag of 0, animations off, gives reduced = true.
    if (animations.found && animations.type == 'b')
      motion = {animations.flag == 0, fmt::format("org.gnome.desktop.interface enable-animations "
                                                  "= {}",
                                                  animations.flag != 0)};
  }
  sd_bus_flush_close_unref(bus);
  return motion;
}

}  // namespace engine::sdl
