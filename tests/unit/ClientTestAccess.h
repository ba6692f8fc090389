#pragma once

// Read and write access to the private fields and procedures of `Client`, for tests only.
// One definition for the whole test executable: include this header, do not define another.

#include <memory>
#include <optional>
#include <string>

#include "app/Client.h"

namespace corvane {

class ClientTestAccess {
 public:
  static std::u16string& url(Client& c) { return c.m_url; }
  static std::optional<IconPicture>& picBlank(Client& c) { return c.m_picBlank; }
  static bool& balloonShown(Client& c) { return c.m_balloonShown; }
  static tray::NotifyIconData& nid(Client& c) { return c.m_nid; }
  static std::int32_t& exitMode(Client& c) { return c.m_exitMode; }
  static bool& sessionEnding(Client& c) { return c.m_sessionEnding; }
  static bool& blinkOn(Client& c) { return c.m_blinkOn; }
  static WindowState& lastWindowState(Client& c) { return c.m_lastWindowState; }
  static ModuleHandle& hShell32(Client& c) { return c.m_hShell32; }
  static ModuleHandle& hExplorer(Client& c) { return c.m_hExplorer; }
  static std::shared_ptr<hooks::ClsWndHook>& hook(Client& c) { return c.m_hook; }

  static void F_ResetFocus(Client& c, bool flag) { c.F_ResetFocus(flag); }
  static void ExitCleanUp(Client& c) { c.ExitCleanUp(); }
  static void RemoveTrayIcon(Client& c) { c.RemoveTrayIcon(); }
  static void RunCommand(Client& c, const std::u16string& url) { c.RunCommand(url); }
  static std::u16string LoadResString(Client& c, std::int32_t id) { return c.LoadResString(id); }
};

}  // namespace corvane
