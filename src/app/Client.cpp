#include "app/Client.h"

#include "app/ClientDesign.h"
#include "app/StartAddress.h"
#include "app/WindowMessages.h"
#include "base/Failure.h"
#include "base/Guard.h"
#include "keyboard/KeyBoardHookModule.h"
#include "resources/StringTable.h"

namespace corvane {

Client::Client(const platform::Platform& platform)
    : m_controls(platform.controls), m_services(platform.services) {
  guarded([&] { m_services.modules.InitCommonControlsEx({8, platform::ICC_USEREX_CLASSES}); });
  guarded([&] {
    m_hShell32 = m_services.modules.LoadLibraryA(m_services.codePage.WideToAnsi(u"shell32.dll"));
  });
  guarded([&] {
    m_hExplorer = m_services.modules.LoadLibraryA(m_services.codePage.WideToAnsi(u"explorer.exe"));
  });
  keyboard::Bind(m_services.keyboardHook, m_services.codePage, m_services.app, *this);
}

Client::~Client() {
  // The registry may still hold the hook object when the window was never unloaded; it must not
  // raise events on a window that is gone.
  if (m_hook) m_hook->SetListener(nullptr);
  // Likewise a keyboard hook that was never removed must not reach this window's hot keys.
  if (keyboard::State().client == this) keyboard::State().client = nullptr;
}

std::shared_ptr<hooks::ClsWndHook> Client::HookObject() const {
  if (!m_hook) throw Failure("the window has no hook object");
  return m_hook;
}

std::u16string Client::LoadResString(std::int32_t id) {
  return std::u16string(resources::LoadString(m_services.resources.StringLanguage(), id));
}

void Client::Form_Load() {
  platform::Form& form = m_controls.form;
  platform::Resources& resources = m_services.resources;

  guarded([&] { m_lastWindowState = WindowState::Normal; });
  guarded([&] { form.SetCaption(LoadResString(104)); });
  guarded([&] { m_controls.menuSys.SetCaption(LoadResString(105)); });
  guarded([&] { m_controls.menuSys.SetItemCaption(0, LoadResString(106)); });
  guarded([&] { m_controls.menuSys.SetItemCaption(1, LoadResString(107)); });
  // Parked far outside the client area: it only ever holds the focus (see F_ResetFocus).
  guarded([&] { m_controls.c_btnFocus.Move(-10000, -10000); });
  guarded([&] { m_controls.c_btnFocus.SetVisible(true); });
  guarded([&] { m_picBlank = resources.LoadResIcon(design::kBlankIcon); });
  guarded([&] { m_controls.c_normalIcon.SetPicture(form.Icon()); });
  guarded([&] { m_controls.c_grayIcon.SetPicture(resources.LoadResIcon(design::kGrayIcon)); });
  guarded([&] {
    m_hook = std::make_shared<hooks::ClsWndHook>(m_services.windowProcedures);
    m_hook->SetListener(this);
  });
  // After-mode: the window's own procedure always handles the message first.
  guarded([&] { hooks::ClsWndHook::SetWndHook(HookObject(), form.hWnd(), true); });
  guarded([&] { HookObject()->RegMessage(tray::WM_TRAY_CALLBACK); });
  guarded([&] { HookObject()->RegMessage(app::WM_ACTIVATE); });
  guarded([&] { keyboard::InstallKeyHook(); });
  guarded([&] { m_popHotKey = u"Z"; });
  guarded([&] { m_snapshotHotKey = u"A"; });
  guarded([&] { keyboard::TellHotKeys(); });
  // The tray copies the caption and the window icon, so it comes after both are set.
  guarded([&] { F_TrayAdd(); });
  // Before the first page: whatever it sends is judged against the desk's own origins.
  guarded([&] { m_trustedOrigins = m_services.app.TrustedOrigins(); });
  guarded([&] {
    // A command line that cannot be read counts as empty, so the console's login page opens
    // rather than a bare query with no address in front of it; a console setting that cannot
    // be read likewise leaves the built-in login address.
    std::u16string commandLine;
    guarded([&] { commandLine = m_services.app.CommandLine(); });
    std::u16string consoleAddress;
    guarded([&] { consoleAddress = m_services.app.ConsoleAddress(); });
    m_url = app::StartBaseAddress(commandLine, consoleAddress);
  });
  guarded([&] { m_url = app::WithVersionSuffix(m_url, m_services.app.Version()); });
  guarded([&] { m_controls.wb.Navigate2(m_url); });
}

void Client::Form_Terminate() {
  guarded([&] {
    if (m_hShell32 != 0) m_services.modules.FreeLibrary(m_hShell32);
  });
  guarded([&] {
    if (m_hExplorer != 0) m_services.modules.FreeLibrary(m_hExplorer);
  });
}

}  // namespace corvane
