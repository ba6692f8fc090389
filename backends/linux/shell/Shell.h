#pragma once

// The shell of the Linux desk: the tray call on TrayIcons and Balloons, program start on
// ProgramStart. Declared here so that the backend tests can look at the tray state.

#include <gio/gio.h>

#include <memory>

#include "icons/Icons.h"
#include "platform/CodePage.h"
#include "platform/Shell.h"
#include "session/WindowSide.h"
#include "shell/Balloons.h"
#include "shell/TrayIcons.h"

namespace corvane::linuxdesk {

class DeskShell final : public platform::Shell {
 public:
  DeskShell(WindowSide& window, Icons& icons, platform::CodePage& codePage);
  ~DeskShell() override;

  bool Shell_NotifyIconA(std::uint32_t message, std::span<const std::uint8_t> record) override;
  bool TrayIconShown(Handle hWnd, std::int32_t id) override;
  std::intptr_t ShellExecuteA(Handle owner, const std::string& operation, const std::string& file,
                              const std::string& parameters, const std::string& directory,
                              std::int32_t showCmd) override;

  // Created with the first tray call.
  TrayIcons* tray() { return m_tray.get(); }
  Balloons* balloons() { return m_balloons.get(); }

 private:
  void Connect();
  bool NotifyIcon(std::uint32_t message, std::span<const std::uint8_t> record);

  WindowSide& m_window;
  Icons& m_icons;
  platform::CodePage& m_codePage;
  bool m_connected = false;
  GDBusConnection* m_bus = nullptr;
  std::unique_ptr<TrayIcons> m_tray;
  std::unique_ptr<Balloons> m_balloons;
};

// Tray icon (StatusNotifierItem, falling back to an XEmbed icon), balloons (desktop
// notifications) and program start (posix_spawn).
std::unique_ptr<platform::Shell> MakeShell(WindowSide& window, Icons& icons,
                                           platform::CodePage& codePage);

}  // namespace corvane::linuxdesk
