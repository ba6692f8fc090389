#include "app/Client.h"

#include <cstdint>
#include <limits>

#include "base/Failure.h"
#include "base/Guard.h"

namespace corvane {
namespace {

// Pixels to twips; a size that does not fit the signed 32-bit range fails like any other step.
std::int32_t Twips(std::int32_t pixels) {
  const std::int64_t twips = static_cast<std::int64_t>(pixels) * kTwipsPerPixel;
  if (twips > std::numeric_limits<std::int32_t>::max() ||
      twips < std::numeric_limits<std::int32_t>::min())
    throw Failure("size out of range");
  return static_cast<std::int32_t>(twips);
}

}  // namespace

void Client::F_PopWindow() {
  platform::Form& form = m_controls.form;
  platform::Desktop& desktop = m_services.desktop;
  constexpr std::uint32_t kKeepPlace = platform::SWP_NOMOVE | platform::SWP_NOSIZE;

  // When the foreground cannot be read the window is brought up anyway.
  bool inFront = false;
  guarded([&] { inFront = desktop.GetForegroundWindow() == form.hWnd(); });
  if (inFront) return;

  guarded([&] { form.Show(); });
  guarded(
      [&] { desktop.SetWindowPos(form.hWnd(), platform::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace); });
  guarded([&] {
    if (guardedTest([&] { return form.GetWindowState() == WindowState::Minimized; }))
      form.SetWindowState(m_lastWindowState);
  });
  guarded([&] { desktop.SetForegroundWindow(form.hWnd()); });
  guarded([&] { m_services.app.DoEvents(); });
  // Topmost only long enough to get in front; other windows may cover it again afterwards.
  guarded(
      [&] { desktop.SetWindowPos(form.hWnd(), platform::HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace); });
}

void Client::Form_Resize() {
  platform::Browser& wb = m_controls.wb;
  Rect client{};
  guarded([&] { m_services.desktop.GetClientRect(m_controls.form.hWnd(), client); });
  const std::int32_t w = client.right;
  const std::int32_t h = client.bottom;

  // An empty client area (minimised) leaves the browser as it is.
  guarded([&] {
    if (guardedTest([&] {
          const bool differs = static_cast<double>(wb.Width()) != Twips(w) ||
                               static_cast<double>(wb.Height()) != Twips(h);
          return differs && w > 0 && h > 0;
        }))
      wb.Move(0, 0, Twips(w), Twips(h));
  });
  guarded([&] {
    const WindowState state = m_controls.form.GetWindowState();
    if (state != WindowState::Minimized) m_lastWindowState = state;
  });
}

}  // namespace corvane
