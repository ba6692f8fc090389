#include "idle/IdleSources.h"

#include <ctime>

namespace corvane::linuxdesk {

std::span<const IdleSource> IdleSourceOrder(SessionKind kind) {
  using enum IdleSource;
  static constexpr IdleSource x11[] = {XScreenSaver, MutterIdleMonitor, ScreenSaverService};
  static constexpr IdleSource wayland[] = {MutterIdleMonitor, ExtIdleNotifier, KdeIdle,
                                           ScreenSaverService};
  switch (kind) {
    case SessionKind::X11:
      return x11;
    case SessionKind::Wayland:
      return wayland;
    case SessionKind::Unknown:
      break;
  }
  return {};
}

std::optional<IdleSource> PickIdleSource(SessionKind kind,
                                         const std::function<bool(IdleSource)>& offered) {
  for (IdleSource source : IdleSourceOrder(kind)) {
    if (offered(source)) return source;
  }
  return std::nullopt;
}

std::string_view IdleSourceName(IdleSource source) {
  switch (source) {
    case IdleSource::XScreenSaver:
      return "the X screen saver extension";
    case IdleSource::MutterIdleMonitor:
      return "org.gnome.Mutter.IdleMonitor";
    case IdleSource::ExtIdleNotifier:
      return "Wayland ext_idle_notifier_v1";
    case IdleSource::KdeIdle:
      return "Wayland org_kde_kwin_idle";
    case IdleSource::ScreenSaverService:
      return "org.freedesktop.ScreenSaver";
  }
  return "?";
}

std::uint32_t IdleNotifications::IdleMs(std::uint64_t now) const {
  if (!m_idledAt) return 0;
  const std::uint64_t since = now > *m_idledAt ? now - *m_idledAt : 0;
  return static_cast<std::uint32_t>(m_timeoutMs + since);
}

std::uint64_t MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000ULL +
         static_cast<std::uint64_t>(t.tv_nsec) / 1000000ULL;
}

}  // namespace corvane::linuxdesk
