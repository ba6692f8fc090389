#include "app/Client.h"

#include "base/Guard.h"
#include "base/Log.h"
#include "bridge/PageScripts.h"
#include "keyboard/KeyBoardHookModule.h"

namespace corvane {

void Client::Form_Unload(bool& cancel) {
  // An address that cannot be read is handled like one that differs.
  bool atStartAddress = false;
  guarded([&] { atStartAddress = m_controls.wb.LocationURL() == m_url; });

  if (!atStartAddress) {
    if (m_exitMode == 0) {
      cancel = true;
      // Hidden without an icon that a tray shows, the window could not be brought back: it is
      // then only minimised and stays in the task list. Asked at every close, so a tray that
      // appears later takes the window again. A shell that cannot tell counts as no tray.
      bool inTray = false;
      guarded([&] { inTray = m_services.shell.TrayIconShown(m_nid.hWnd, m_nid.uID); });
      // Minimised first, so the resize handler keeps the state to restore on the way back.
      guarded([&] { m_controls.form.SetWindowState(WindowState::Minimized); });
      if (!inTray) {
        // A desktop without a tray is a deployment fact worth one warning, not one per close.
        log::Once(log::Level::Warning, "close.no-tray",
                  "no tray shows the icon: the window is minimised, not hidden");
        return;
      }
      guarded([&] { m_controls.form.Hide(); });
      if (!m_balloonShown) {
        guarded([&] { F_TrayBalloon(LoadResString(101), LoadResString(102)); });
        // Set even when the balloon failed: it is offered once per run, never retried.
        m_balloonShown = true;
      }
      return;
    }
    if (m_exitMode == 1) guarded([&] { RunPageScript(bridge::LogoutScript()); });
  }
  ExitCleanUp();
}

// Releases what load acquired, in the order it was acquired; the window then unloads. Once: a
// session end may reach it from inside an exit already under way.
void Client::ExitCleanUp() {
  if (m_cleanedUp) return;
  m_cleanedUp = true;
  guarded([&] { HookObject()->ClearReg(); });
  guarded([&] { HookObject()->DelWndHook(); });
  guarded([&] { keyboard::RemoveKeyHook(); });
  guarded([&] { RemoveTrayIcon(); });
}

void Client::F_ExitApp(std::int32_t mode) {
  m_exitMode = mode;
  for (platform::Form* form : m_services.app.Forms()) form->Unload();
}

// The console's server would go on routing chats to an agent who has left; the session's end is
// a Quit the agent had no time to confirm.
void Client::F_SessionEnding() {
  if (m_sessionEnding) {
    // The session will not wait for the logout: the tray icon and the hooks still go first.
    log::Warning("session.end", "the desktop session insists; ending without waiting");
    ExitCleanUp();
    m_services.app.EndNow();
    return;
  }
  // An exit under way (Quit, the page's "exit") ends the program by itself.
  if (m_exitMode != 0 || m_cleanedUp) return;
  m_sessionEnding = true;
  log::Info("session.end", "the desktop session is ending; signing out of the console");
  guarded([&] { m_controls.wb.SetScriptTimeout(kSessionLogoutMs); });
  trapped([&] { F_ExitApp(1); });
}

void Client::subMenuSys_Click(std::int16_t index) {
  trapped([&] {
    if (index == 0) {
      F_PopWindow();
    } else if (index == 1) {
      const std::u16string question = LoadResString(103);
      const std::u16string title = m_services.app.Title();
      const std::int32_t answer = m_services.app.MsgBox(
          question, platform::vbOKCancel | platform::vbQuestion | platform::vbDefaultButton1,
          title);
      if (answer == platform::IDOK) F_ExitApp(1);
    }
  });
}

}  // namespace corvane
