#pragma once

// What the desk services (tray, keys, capture) need of the window side, which the composition
// root fills in.

#include <functional>
#include <string>
#include <vector>

#include "base/Types.h"

namespace corvane::linuxdesk {

struct WindowSide {
  // Delivers a message to a window's current procedure, synchronously, on the UI thread.
  std::function<LResult(Handle, Msg, WParam, LParam)> sendMessage;
  // Where the next popup menu opens, in root-window pixels (a tray host's ContextMenu(x, y)).
  std::function<void(int x, int y)> setPopupAnchor;
  // Hands the window an activation token a desktop portal gave, before the core brings it to
  // the front.
  std::function<void(const std::string& token)> useActivationToken;
  // The texts of the tray menu's items as the window's own popup menu shows them (UTF-8), for a
  // panel that draws the menu itself.
  std::function<std::vector<std::string>()> trayMenuItems;
  // An item of that menu chosen in the panel's copy of it: handled as the same choice in the
  // window's own popup menu.
  std::function<void(int index)> chooseTrayMenuItem;
};

}  // namespace corvane::linuxdesk
