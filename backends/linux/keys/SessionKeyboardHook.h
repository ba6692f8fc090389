#pragma once

// The keyboard hook the session allows.

#include <memory>

#include "platform/KeyboardHook.h"
#include "session/WindowSide.h"

namespace corvane::linuxdesk {

// The hook for this session: the X11 hook (keys/XKeyboardHook.h) on X11; on Wayland that hook
// plus the two chords bound through the desktop's GlobalShortcuts portal.
std::unique_ptr<platform::KeyboardHook> MakeSessionKeyboardHook(WindowSide& window);

}  // namespace corvane::linuxdesk
