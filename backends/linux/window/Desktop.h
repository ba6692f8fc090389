#pragma once

// Placement and activation of top-level windows through the window manager (EWMH).

#include "platform/Desktop.h"
#include "session/SessionKind.h"
#include "window/MainWindow.h"

namespace corvane::linuxwin {

class X11Desktop final : public platform::Desktop {
 public:
  explicit X11Desktop(MainWindow& form);

  Handle GetForegroundWindow() override;
  bool SetForegroundWindow(Handle hWnd) override;
  bool SetWindowPos(Handle hWnd, Handle insertAfter, std::int32_t x, std::int32_t y,
                    std::int32_t cx, std::int32_t cy, std::uint32_t flags) override;
  bool FlashWindow(Handle hWnd, bool invert) override;
  bool GetClientRect(Handle hWnd, Rect& rect) override;

 private:
  bool IsOurs(Handle hWnd) const;
  GdkDisplay* CurrentDisplay() const;

  MainWindow& m_form;
  // On a Wayland session the compositor decides whether an XWayland window may take the focus.
  const bool m_compositorDecidesFocus;
};

}  // namespace corvane::linuxwin
