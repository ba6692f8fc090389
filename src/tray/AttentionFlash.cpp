// The attention timer's tick: flash the taskbar button while the window is shown, blink the
// tray icon while it is hidden, and stop once the window is in front.

#include "app/Client.h"
#include "base/Guard.h"

namespace corvane {

void Client::c_flashTaskBar_Timer() {
  // One trap for the whole tick: a failing step ends this tick, the next one tries again.
  trapped([&] {
    platform::Form& form = m_controls.form;
    const Handle foreground = m_services.desktop.GetForegroundWindow();
    const Handle hWnd = form.hWnd();
    if (foreground == hWnd) {
      m_controls.c_flashTaskBar.SetEnabled(false);
      F_TraySetIcon(form.Icon());
      m_blinkOn = false;
    } else if (form.Visible()) {
      m_services.desktop.FlashWindow(hWnd, true);
    } else {
      // The window's icon is read at every blink, so a style chosen meanwhile is what blinks.
      F_TraySetIcon(m_blinkOn ? std::optional<IconPicture>(form.Icon()) : m_picBlank);
      m_blinkOn = !m_blinkOn;
    }
  });
}

}  // namespace corvane
