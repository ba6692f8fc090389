#pragma once

// The desktop-wide low-level keyboard hook. Operations may throw corvane::Failure.

#include <cstddef>
#include <cstdint>

#include "base/Types.h"

namespace corvane::platform {

using HookHandle = std::intptr_t;

inline constexpr std::int32_t WH_KEYBOARD_LL = 13;
inline constexpr std::int32_t HC_ACTION = 0;
inline constexpr Msg WM_KEYDOWN = 256;
inline constexpr Msg WM_KEYUP = 257;
inline constexpr Msg WM_SYSKEYDOWN = 260;
inline constexpr Msg WM_SYSKEYUP = 261;

// The low-level keyboard event record in its 32-bit layout: five 32-bit fields, 20 bytes.
struct KBDLLHOOKSTRUCT {
  std::uint32_t vkCode = 0;
  std::uint32_t scanCode = 0;
  std::uint32_t flags = 0;
  std::uint32_t time = 0;
  std::uint32_t dwExtraInfo = 0;
};
static_assert(sizeof(KBDLLHOOKSTRUCT) == 20);

// A hook procedure written in the core; lParam is the address of a KBDLLHOOKSTRUCT.
using CoreHookProc = LResult (*)(std::int32_t nCode, WParam wParam, LParam lParam);

class KeyboardHook {
 public:
  virtual ~KeyboardHook() = default;
  virtual ProcAddress AddressOf(CoreHookProc proc) = 0;
  // Returns the hook handle, 0 on failure. threadId 0 means every thread of the desktop.
  virtual HookHandle SetWindowsHookExW(std::int32_t idHook, ProcAddress proc, std::intptr_t hMod,
                                       std::uint32_t threadId) = 0;
  virtual bool UnhookWindowsHookEx(HookHandle hook) = 0;
  virtual LResult CallNextHookEx(HookHandle hook, std::int32_t nCode, WParam wParam,
                                 LParam lParam) = 0;
  // Copies `length` bytes from the address `source` to `destination`.
  virtual void RtlMoveMemory(void* destination, std::intptr_t source, std::size_t length) = 0;
  // The key codes the two hot-key letters stand for now (0: the letter names no key), told at
  // load and whenever the page changes them. A desktop that keeps keys from observers has the
  // backend bind the two chords instead; an observing hook has nothing to do.
  virtual void HotKeysChanged(std::int16_t /*popKey*/, std::int16_t /*captureKey*/) {}
};

}  // namespace corvane::platform
