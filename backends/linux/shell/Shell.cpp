#include "shell/Shell.h"

#include "base/Log.h"
#include "icons/IconSizes.h"
#include "session/Utf8.h"
#include "shell/ProgramStart.h"
#include "shell/TrayRecord.h"

namespace corvane::linuxdesk {
namespace {

// GDBus raises SIGTERM when the process's shared session bus connection closes (its daemon
// ended). That would end the shell with the tray; it costs the tray and balloons only.
void KeepRunningWhenTheBusGoes(GDBusConnection* bus) {
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  g_signal_connect(bus, "closed", G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer) {
                     log::Error("bus.closed",
                                "the session bus went away: no tray icon or balloons from now on");
                   }),
                   nullptr);
}

}  // namespace

DeskShell::DeskShell(WindowSide& window, Icons& icons, platform::CodePage& codePage)
    : m_window(window), m_icons(icons), m_codePage(codePage) {}

DeskShell::~DeskShell() {
  m_balloons.reset();
  m_tray.reset();
  if (m_bus != nullptr) {
    g_dbus_connection_flush_sync(m_bus, nullptr, nullptr);
    g_object_unref(m_bus);
  }
}

void DeskShell::Connect() {
  if (m_connected) return;
  m_connected = true;
  // Without a session bus there are no StatusNotifierItems and no notifications; the tray
  // then falls back to XEmbed and balloons are dropped.
  m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (m_bus != nullptr) KeepRunningWhenTheBusGoes(m_bus);
  m_tray = std::make_unique<TrayIcons>(m_bus, m_window, m_icons);
  if (m_bus != nullptr) m_balloons = std::make_unique<Balloons>(m_bus);
}

bool DeskShell::Shell_NotifyIconA(std::uint32_t message, std::span<const std::uint8_t> record) {
  try {
    return NotifyIcon(message, record);
  } catch (...) {
    return false;
  }
}

bool DeskShell::TrayIconShown(Handle hWnd, std::int32_t id) {
  return m_tray != nullptr && m_tray->Shown({hWnd, id});
}

bool DeskShell::NotifyIcon(std::uint32_t message, std::span<const std::uint8_t> bytes) {
  const auto record = ParseTrayRecord(bytes, m_codePage);
  if (!record) return false;
  Connect();
  const TrayIcons::Key key{record->hWnd, record->uID};

  if (message == platform::NIM_DELETE) return m_tray->Remove(key);
  if (message != platform::NIM_ADD && message != platform::NIM_MODIFY) return false;

  TrayIconState state;
  if (message == platform::NIM_MODIFY) {
    const TrayIconState* now = m_tray->Find(key);
    if (now == nullptr) return false;
    state = *now;
  }
  if (record->uFlags & kNifMessage) {
    state.hasCallback = true;
    state.callbackMessage = record->uCallbackMessage;
  }
  if (record->uFlags & kNifIcon) state.hIcon = record->hIcon;
  if (record->uFlags & kNifTip) state.tip = ToUtf8(record->tip);

  const bool done =
      message == platform::NIM_ADD ? m_tray->Add(key, state) : m_tray->Modify(key, state);
  if (done && (record->uFlags & kNifInfo) && m_balloons != nullptr) {
    // An empty balloon text takes the balloon down, as on Windows.
    if (record->info.empty()) {
      m_balloons->Close();
    } else {
      GdkPixbuf* appIcon = nullptr;
      try {
        // The largest size: a notification shows the picture bigger than a tray does.
        const auto sizes = IconSizes(m_icons.Pixbuf(m_icons.Load(u"1").handle));
        if (!sizes.empty()) appIcon = sizes.back();
      } catch (...) {
      }
      m_balloons->Show(ToUtf8(record->infoTitle), ToUtf8(record->info), record->uTimeout, appIcon);
    }
  }
  return done;
}

std::intptr_t DeskShell::ShellExecuteA(Handle, const std::string& operation,
                                       const std::string& file, const std::string& parameters,
                                       const std::string& directory, std::int32_t) {
  try {
    if (!operation.empty() && operation != "open") return 31;  // SE_ERR_NOASSOC
    return StartProgram(ToUtf8(m_codePage.AnsiToWide(file)),
                        ToUtf8(m_codePage.AnsiToWide(parameters)),
                        ToUtf8(m_codePage.AnsiToWide(directory)));
  } catch (...) {
    return 0;
  }
}

std::unique_ptr<platform::Shell> MakeShell(WindowSide& window, Icons& icons,
                                           platform::CodePage& codePage) {
  return std::make_unique<DeskShell>(window, icons, codePage);
}

}  // namespace corvane::linuxdesk
