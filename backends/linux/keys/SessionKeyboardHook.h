#pragma once

// The keyboard hook the session allows.

#include <memory>
#include <string>

#include "platform/KeyboardHook.h"
#include "session/WindowSide.h"

namespace corvane::linuxdesk {

enum class HotKeyChord { PopUp, Capture };

class SessionKeyboardHook : public platform::KeyboardHook {
 public:
  // A chord that reached the shell some other way than through the keyboard it observes: a
  // desktop that lets nobody see the keys ran "corvane --popup" or "--capture-key" bound to
  // them. The hook procedures get the key events of Shift+Alt+the key that the window's letter
  // names now, so the core's own hot-key rules decide, as for a real key; `token` is the
  // activation token that start was given ("" for none). False when nothing was delivered: the
  // letter names no key, or the keyboard or the portal showed the same key a moment ago (the
  // desktop ran the command for a key the shell saw itself).
  virtual bool PressChord(HotKeyChord chord, const std::string& token) = 0;
};

// The hook for this session: the X11 hook (keys/XKeyboardHook.h) on X11; on Wayland that hook
// plus the two chords bound through the desktop's GlobalShortcuts portal.
std::unique_ptr<SessionKeyboardHook> MakeSessionKeyboardHook(WindowSide& window);

}  // namespace corvane::linuxdesk
