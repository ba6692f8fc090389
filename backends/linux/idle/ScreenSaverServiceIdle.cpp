// Idle time from the freedesktop screen saver service, the last resort of the idle sources.

#include "idle/DBusIdle.h"

namespace corvane::linuxdesk {
namespace {

constexpr DBusIdleMethod kScreenSaver{"org.freedesktop.ScreenSaver",
                                      "/org/freedesktop/ScreenSaver",
                                      "org.freedesktop.ScreenSaver",
                                      "GetSessionIdleTime",
                                      "(u)",
                                      1};  // milliseconds: what KDE's screen locker answers

}  // namespace

std::unique_ptr<IdleReader> OpenScreenSaverServiceIdle() {
  return OpenDBusIdle(kScreenSaver);
}

}  // namespace corvane::linuxdesk
