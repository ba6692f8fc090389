#pragma once

// The keyboard hook on X11.

#include <memory>

#include "platform/KeyboardHook.h"

namespace corvane::linuxdesk {

// XInput2 raw key events on the root window of $DISPLAY, on a connection of its own.
std::unique_ptr<platform::KeyboardHook> MakeKeyboardHook();

}  // namespace corvane::linuxdesk
