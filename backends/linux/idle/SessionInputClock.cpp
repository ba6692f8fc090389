// The input clock: a millisecond tick count, and the last input on the desktop derived from the
// idle time of the source the session offers, picked once at start.

#include <memory>
#include <string>

#include "base/Log.h"
#include "idle/IdleSources.h"
#include "idle/SessionInputClock.h"

namespace corvane::linuxdesk {
namespace {

class SessionInputClock final : public platform::InputClock {
 public:
  explicit SessionInputClock(std::unique_ptr<IdleReader> reader) : m_reader(std::move(reader)) {}

  bool GetLastInputInfo(platform::LASTINPUTINFO& info) override {
    if (info.cbSize != sizeof(platform::LASTINPUTINFO)) return false;
    if (m_reader == nullptr) return false;
    const std::uint32_t now = GetTickCount();
    const std::optional<std::uint32_t> idle = m_reader->IdleMs();
    if (!idle) return false;
    // Read both clocks together, so that now - dwTime is the desktop's idle time.
    info.dwTime = now - *idle;
    return true;
  }

  std::uint32_t GetTickCount() override {
    return static_cast<std::uint32_t>(MonotonicMs());  // wraps after 2^32 ms, as on Windows
  }

 private:
  std::unique_ptr<IdleReader> m_reader;
};

std::string NoSourceReason(SessionKind session) {
  if (session == SessionKind::Unknown) {
    return "no idle time: neither XDG_SESSION_TYPE, WAYLAND_DISPLAY nor DISPLAY names a "
           "graphical session; the page gets no idle reports";
  }
  std::string tried;
  for (IdleSource source : IdleSourceOrder(session)) {
    tried += (tried.empty() ? "" : ", ") + std::string(IdleSourceName(source));
  }
  return "no idle time on this " + std::string(SessionKindName(session)) +
         " session, which offers none of " + tried + "; the page gets no idle reports";
}

}  // namespace

std::unique_ptr<IdleReader> OpenIdleSource(IdleSource source) {
  switch (source) {
    case IdleSource::XScreenSaver:
      return OpenXScreenSaverIdle();
    case IdleSource::MutterIdleMonitor:
      return OpenMutterIdleMonitor();
    case IdleSource::ExtIdleNotifier:
    case IdleSource::KdeIdle:
      return OpenWaylandIdle(source);
    case IdleSource::ScreenSaverService:
      return OpenScreenSaverServiceIdle();
  }
  return nullptr;
}

std::unique_ptr<platform::InputClock> MakeInputClock() {
  const SessionKind session = CurrentSessionKind();
  std::unique_ptr<IdleReader> reader;
  const std::optional<IdleSource> picked = PickIdleSource(session, [&reader](IdleSource source) {
    reader = OpenIdleSource(source);
    return reader != nullptr;
  });
  if (picked) {
    log::Once(log::Level::Info, "idle.source",
              "idle time from " + std::string(IdleSourceName(*picked)));
  } else {
    log::Once(log::Level::Error, "idle.source", NoSourceReason(session));
  }
  return std::make_unique<SessionInputClock>(std::move(reader));
}

}  // namespace corvane::linuxdesk
