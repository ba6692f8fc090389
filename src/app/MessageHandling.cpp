#include "app/Client.h"

#include "app/WindowMessages.h"
#include "base/Guard.h"

namespace corvane {

void Client::m_hook_OnHookRegMessage(Handle, Msg msg, WParam wParam, LParam lParam, bool&) {
  // The window's own procedure has already handled the message; a failure here only ends this
  // handling, and the message is never blocked.
  trapped([&] {
    if (msg == app::WM_ACTIVATE) {
      // The whole value: an activation with the minimised flag in the high half does nothing.
      if (wParam == app::WA_ACTIVE || wParam == app::WA_CLICKACTIVE) F_ResetFocus(true);
    } else if (msg == tray::WM_TRAY_CALLBACK) {
      switch (lParam) {
        case app::WM_LBUTTONUP:
        case app::WM_LBUTTONDBLCLK:
          F_PopWindow();
          break;
        case app::WM_RBUTTONUP:
          m_controls.form.PopupMenu(m_controls.menuSys);
          break;
        default:
          break;
      }
    }
  });
}

// Parks the keyboard focus on the off-screen button, which is disabled again afterwards. No
// failure handling of its own: a failure leaves the button enabled until the next activation.
void Client::F_ResetFocus(const bool& flag) {
  platform::Application& app = m_services.app;
  app.DoEvents();
  if (flag) {
    m_controls.c_btnFocus.SetEnabled(true);
    m_controls.c_btnFocus.SetFocus();
    app.DoEvents();
    m_controls.c_btnFocus.SetEnabled(false);
  }
  app.DoEvents();
}

}  // namespace corvane
