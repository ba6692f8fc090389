// Every tick of c_timeout tells the page how long the desktop has had no input.

#include <cstdint>
#include <optional>

#include "app/Client.h"
#include "base/Guard.h"
#include "bridge/PageScripts.h"

namespace corvane {

void Client::c_timeout_Timer() {
  platform::LASTINPUTINFO info{8, 0};
  // A failed query, reported or thrown, skips this tick; the next one tries again.
  if (guardedTest([&] { return !m_services.inputClock.GetLastInputInfo(info); })) return;

  // Without a clock reading the difference would be a made-up number, so nothing is reported.
  std::optional<std::uint32_t> now;
  guarded([&] { now = m_services.inputClock.GetTickCount(); });
  if (!now) return;

  // Unsigned 32-bit arithmetic keeps the result right when the tick count has wrapped since.
  const std::uint32_t idle = *now - info.dwTime;
  guarded([&] { RunPageScript(bridge::SetIdleTimeScript(idle)); });
}

}  // namespace corvane
