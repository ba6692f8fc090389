#pragma once

// Native entry points for procedures written in the core. The system calls a window or hook
// procedure through an address with its own calling convention; each slot here is such a
// function, bound to one core procedure, that passes the call on through the event relay so
// that no failure crosses back into the system.

#include <array>
#include <cstddef>
#include <cstdint>

#include "EventRelay.h"
#include "Win32.h"
#include "base/Failure.h"

namespace corvane::win32 {

inline constexpr std::size_t kTrampolineSlots = 8;

class WndProcTrampolines {
 public:
  // The relay that counts the core's procedures as handlers under way.
  static void SetRelay(EventRelay* relay) { s_relay = relay; }
  // The same native address for the same core procedure; throws when every slot is taken.
  static WNDPROC AddressOf(platform::CoreWndProc proc);

 private:
  template <std::size_t N>
  static LRESULT CALLBACK Slot(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  template <std::size_t... N>
  static std::array<WNDPROC, sizeof...(N)> MakeSlots(std::index_sequence<N...>) {
    return {&Slot<N>...};
  }

  static inline EventRelay* s_relay = nullptr;
  static inline std::array<platform::CoreWndProc, kTrampolineSlots> s_procs{};
};

class HookProcTrampolines {
 public:
  static void SetRelay(EventRelay* relay) { s_relay = relay; }
  static HOOKPROC AddressOf(platform::CoreHookProc proc);

 private:
  template <std::size_t N>
  static LRESULT CALLBACK Slot(int nCode, WPARAM wParam, LPARAM lParam);
  template <std::size_t... N>
  static std::array<HOOKPROC, sizeof...(N)> MakeSlots(std::index_sequence<N...>) {
    return {&Slot<N>...};
  }

  static inline EventRelay* s_relay = nullptr;
  static inline std::array<platform::CoreHookProc, kTrampolineSlots> s_procs{};
};

}  // namespace corvane::win32
