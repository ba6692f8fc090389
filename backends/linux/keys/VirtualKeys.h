#pragma once

// Key events of X turned into the low-level keyboard events of Windows: the virtual-key code
// of a keysym, and the message a press or release becomes given the keys already down.

#include <bitset>
#include <cstdint>
#include <optional>

#include "base/Types.h"

namespace corvane::linuxdesk {

// The Windows virtual-key code of an X keysym (group 0, level 0 of the key, so letters come
// as lower case); 0 for a key without one.
std::uint32_t VirtualKeyOfKeysym(unsigned long keysym);

// True for keys that Windows marks extended (right Ctrl and Alt, the navigation block, ...).
bool IsExtendedKey(std::uint32_t vk);

// Which message each key event becomes, and which events are dropped. Windows reports every
// key pressed while an Alt key is down, Alt itself included, as WM_SYSKEYDOWN and every key
// released then as WM_SYSKEYUP, except Alt's own release, which is WM_KEYUP.
class KeyMessages {
 public:
  // nullopt: the event is dropped (no code, or the release of a key that is not down, which
  // XTEST clients such as xdotool send twice at times). A press of a key already down is an
  // auto-repeat and reported again.
  std::optional<Msg> Press(std::uint32_t vk);
  std::optional<Msg> Release(std::uint32_t vk);
  bool AltDown() const;

 private:
  // Virtual-key codes are bytes; a fixed set keeps a key event free of allocation.
  std::bitset<256> m_down;
};

}  // namespace corvane::linuxdesk
