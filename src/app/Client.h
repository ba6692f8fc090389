#pragma once

// The main window `Client`: the application's only window and its start object. It owns the
// shared state of the window, tray, hot-key and flashing behaviour and handles every event the
// form library, the browser, the capture control and its hook object raise.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/Types.h"
#include "bridge/SenderOrigin.h"
#include "hooks/ClsWndHook.h"
#include "platform/FormEvents.h"
#include "platform/Platform.h"
#include "tray/NotifyIconData.h"

namespace corvane {

class ClientTestAccess;

class Client final : public platform::FormEvents, public hooks::HookEvents {
 public:
  // app/Client.cpp: initialisation (when the window object is created, before its window
  // exists), load and terminate.
  explicit Client(const platform::Platform& platform);
  ~Client() override;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  void Form_Load() override;
  void Form_Terminate() override;

  // app/CloseAndExit.cpp: the close decision, the tray menu and exiting.
  void F_ExitApp(std::int32_t mode);
  // The desktop session ends (sign-out, shutdown, the display gone): the agent is signed out of
  // the console as by Quit, without the question, and the program exits. A second call while
  // that runs ends the program at once.
  void F_SessionEnding();
  // How long the console's logout may take when the session ends, in milliseconds: well under
  // what session managers wait for a program before they end it.
  static constexpr std::int32_t kSessionLogoutMs = 2000;
  void Form_Unload(bool& cancel) override;
  void subMenuSys_Click(std::int16_t index) override;

  // app/Placement.cpp: bringing to front and keeping the browser sized to the window.
  void F_PopWindow();
  void Form_Resize() override;

  // app/MessageHandling.cpp: the hooked messages of the window.
  void OnHookRegMessage(Handle hWnd, Msg msg, WParam wParam, LParam lParam,
                        bool& isBlock) override {
    m_hook_OnHookRegMessage(hWnd, msg, wParam, lParam, isBlock);
  }
  void m_hook_OnHookRegMessage(Handle hWnd, Msg msg, WParam wParam, LParam lParam, bool& isBlock);

  // bridge/CommandChannel.cpp: the "[CMD]" addresses the page navigates to.
  void wb_BeforeNavigate2(const std::u16string& url, bool& cancel) override;

  // bridge/PageScripts.cpp: runs `script` in the page now shown. Throws Failure when it cannot.
  void RunPageScript(std::u16string_view script);

  // tray/TrayIcon.cpp: the tray icon.
  void F_TrayAdd();
  void F_TraySetIcon(std::optional<IconPicture> picture);
  void F_TraySetTip(std::u16string_view text);
  void F_TrayBalloon(std::u16string_view title, std::u16string_view text);
  void F_SetIconStyle(std::u16string_view style);

  // tray/AttentionFlash.cpp: flashing and blinking for attention.
  void c_flashTaskBar_Timer() override;

  // keyboard/HotKeys.cpp: the hot-key letters, which the keyboard hook reads.
  std::u16string m_popHotKey;
  std::u16string m_snapshotHotKey;
  void F_SetHotKeys(std::u16string_view popKey, std::u16string_view snapshotKey);

  // services/IdleReport.cpp, services/CaptureBridge.cpp, services/RemoteControl.cpp.
  void c_timeout_Timer() override;
  void F_StartCapture(std::u16string_view first, std::u16string_view second,
                      std::u16string_view third, std::u16string_view fourth, bool flag);
  void m_captureKit_OnCaptured(const std::u16string& first, const std::u16string& second,
                               const std::u16string& third) override;
  void F_RemoteControl(std::u16string_view accessCode);

  // The platform, for the command table.
  const platform::Services& services() const { return m_services; }
  const platform::ClientControls& controls() const { return m_controls; }

 private:
  friend class ClientTestAccess;

  // app/Client.cpp
  // The hook object; throws Failure while there is none, so the steps that use it are skipped.
  std::shared_ptr<hooks::ClsWndHook> HookObject() const;
  std::u16string LoadResString(std::int32_t id);

  // app/CloseAndExit.cpp
  void ExitCleanUp();

  // app/MessageHandling.cpp
  void F_ResetFocus(const bool& flag);

  // bridge/CommandChannel.cpp
  // Carries out one command from a "[CMD]" address; the caller holds the failure trap.
  void RunCommand(const std::u16string& url);
  // Whether the document at `address` is on an origin of the console (see bridge/SenderOrigin).
  bool FromConsole(std::u16string_view address) const;
  // Names a refused command's origin in the log, once per origin; `what` is "from" for the
  // document that sent it, "to" for the address it names.
  void RefusedOrigin(std::u16string_view address, std::string_view what);

  // tray/TrayIcon.cpp
  // Sends `message` to the shell with the call form of the record as it stands.
  void SendTrayRecord(std::uint32_t message);
  // The tray icon's removal on exit: uFlags 0, then NIM_DELETE with the record as it stands.
  void RemoveTrayIcon();

  platform::ClientControls m_controls;
  platform::Services m_services;

  // Fields of the window.
  std::u16string m_url;
  std::optional<IconPicture> m_picBlank;
  bool m_balloonShown = false;
  tray::NotifyIconData m_nid{};
  std::int32_t m_exitMode = 0;
  bool m_sessionEnding = false;  // F_SessionEnding under way
  bool m_cleanedUp = false;      // ExitCleanUp ran
  bool m_blinkOn = false;
  WindowState m_lastWindowState = WindowState::Normal;
  ModuleHandle m_hShell32 = 0;
  ModuleHandle m_hExplorer = 0;
  std::shared_ptr<hooks::ClsWndHook> m_hook;
  std::set<std::u16string> m_refusedOrigins;  // named in the log once each
  // The desk's further trusted origins, read at load; the built-in ones until then.
  std::u16string m_trustedOrigins = bridge::BuiltInTrustedOrigins();
};

}  // namespace corvane
