// Idle time from GNOME's compositor, which counts input into Wayland and X11 windows alike.

#include "idle/DBusIdle.h"

namespace corvane::linuxdesk {
namespace {

constexpr DBusIdleMethod kMutter{"org.gnome.Mutter.IdleMonitor",
                                 "/org/gnome/Mutter/IdleMonitor/Core",
                                 "org.gnome.Mutter.IdleMonitor",
                                 "GetIdletime",
                                 "(t)",
                                 1};

}  // namespace

std::unique_ptr<IdleReader> OpenMutterIdleMonitor() {
  return OpenDBusIdle(kMutter);
}

}  // namespace corvane::linuxdesk
