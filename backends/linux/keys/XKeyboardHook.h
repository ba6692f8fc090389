#pragma once

// The keyboard hook on X11.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/KeyboardHook.h"

namespace corvane::linuxdesk {

// Told of each key event just before the hook procedures get it.
using KeySeen = std::function<void(std::uint32_t vk, Msg message)>;

// XInput2 raw key events on the root window of $DISPLAY, on a connection of its own.
std::unique_ptr<platform::KeyboardHook> MakeKeyboardHook(KeySeen seen = {});

}  // namespace corvane::linuxdesk
