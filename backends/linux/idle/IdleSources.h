#pragma once

// Where the desktop's idle time comes from, and which source a session gets: the first one, in
// the order below, that the session offers. Pure decisions, apart from the readers' factories
// at the end, which talk to the session.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "session/SessionKind.h"

namespace corvane::linuxdesk {

enum class IdleSource {
  XScreenSaver,        // the X server's MIT-SCREEN-SAVER extension (milliseconds)
  MutterIdleMonitor,   // org.gnome.Mutter.IdleMonitor on the session bus (milliseconds)
  ExtIdleNotifier,     // Wayland ext_idle_notifier_v1 (events, about 1 s steps)
  KdeIdle,             // Wayland org_kde_kwin_idle (events, about 1 s steps)
  ScreenSaverService,  // org.freedesktop.ScreenSaver.GetSessionIdleTime (milliseconds)
};

// The sources worth trying on a session, best first. XWayland never has the X extension, and
// even its other idle counters only see input into X11 windows, so Wayland sessions ask the
// compositor; the freedesktop service comes last for its whole-second steps.
std::span<const IdleSource> IdleSourceOrder(SessionKind kind);

// The first source of the session's order that `offered` accepts; `offered` is asked in that
// order and no further once it says yes.
std::optional<IdleSource> PickIdleSource(SessionKind kind,
                                         const std::function<bool(IdleSource)>& offered);

std::string_view IdleSourceName(IdleSource source);

// The idle time told by an event source: a notification with a timeout that says "idled" once
// nothing happened for that long and "resumed" at the next input. Times are monotonic ms.
class IdleNotifications {
 public:
  explicit IdleNotifications(std::uint32_t timeoutMs) : m_timeoutMs(timeoutMs) {}
  void Idled(std::uint64_t now) { m_idledAt = now; }
  void Resumed() { m_idledAt.reset(); }
  // 0 until "idled"; then the timeout plus the time since that event.
  std::uint32_t IdleMs(std::uint64_t now) const;

 private:
  std::uint32_t m_timeoutMs;
  std::optional<std::uint64_t> m_idledAt;
};

// A source opened on the session: the desktop's idle time now, in milliseconds, or nothing when
// the source failed this time.
class IdleReader {
 public:
  virtual ~IdleReader() = default;
  virtual std::optional<std::uint32_t> IdleMs() = 0;
};

// Each opens its source, or returns nullptr when the session does not offer it.
std::unique_ptr<IdleReader> OpenXScreenSaverIdle();
std::unique_ptr<IdleReader> OpenMutterIdleMonitor();
std::unique_ptr<IdleReader> OpenScreenSaverServiceIdle();
// ExtIdleNotifier or KdeIdle, on a Wayland connection of its own.
std::unique_ptr<IdleReader> OpenWaylandIdle(IdleSource protocol);
// Whichever of the above `source` names.
std::unique_ptr<IdleReader> OpenIdleSource(IdleSource source);

// Monotonic milliseconds, the clock every reader and the tick count share.
std::uint64_t MonotonicMs();

}  // namespace corvane::linuxdesk
