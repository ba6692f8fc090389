#include "WindowProcedures.h"

#include <cstring>

#include "Trampolines.h"

namespace corvane::win32 {

Win32WindowProcedures::Win32WindowProcedures(EventRelay& relay) {
  WndProcTrampolines::SetRelay(&relay);
}

ProcAddress Win32WindowProcedures::AddressOf(platform::CoreWndProc proc) {
  return reinterpret_cast<ProcAddress>(WndProcTrampolines::AddressOf(proc));
}

ProcAddress Win32WindowProcedures::SetWindowLongA(Handle hWnd, std::int32_t index,
                                                  ProcAddress newLong) {
  return static_cast<ProcAddress>(
      ::SetWindowLongPtrA(ToHwnd(hWnd), index, static_cast<LONG_PTR>(newLong)));
}

LResult Win32WindowProcedures::CallWindowProcA(ProcAddress prevProc, Handle hWnd, Msg msg,
                                               WParam wParam, LParam lParam) {
  return static_cast<LResult>(::CallWindowProcA(reinterpret_cast<WNDPROC>(prevProc), ToHwnd(hWnd),
                                                static_cast<UINT>(msg), static_cast<WPARAM>(wParam),
                                                static_cast<LPARAM>(lParam)));
}

Win32KeyboardHook::Win32KeyboardHook(EventRelay& relay) {
  HookProcTrampolines::SetRelay(&relay);
}

ProcAddress Win32KeyboardHook::AddressOf(platform::CoreHookProc proc) {
  return reinterpret_cast<ProcAddress>(HookProcTrampolines::AddressOf(proc));
}

platform::HookHandle Win32KeyboardHook::SetWindowsHookExW(std::int32_t idHook, ProcAddress proc,
                                                          std::intptr_t hMod,
                                                          std::uint32_t threadId) {
  return reinterpret_cast<platform::HookHandle>(::SetWindowsHookExW(
      idHook, reinterpret_cast<HOOKPROC>(proc), reinterpret_cast<HINSTANCE>(hMod), threadId));
}

bool Win32KeyboardHook::UnhookWindowsHookEx(platform::HookHandle hook) {
  return ::UnhookWindowsHookEx(reinterpret_cast<HHOOK>(hook)) != FALSE;
}

LResult Win32KeyboardHook::CallNextHookEx(platform::HookHandle hook, std::int32_t nCode,
                                          WParam wParam, LParam lParam) {
  return static_cast<LResult>(::CallNextHookEx(reinterpret_cast<HHOOK>(hook), nCode,
                                               static_cast<WPARAM>(wParam),
                                               static_cast<LPARAM>(lParam)));
}

void Win32KeyboardHook::RtlMoveMemory(void* destination, std::intptr_t source, std::size_t length) {
  if (destination == nullptr || source == 0) throw Failure("no memory to copy");
  std::memmove(destination, reinterpret_cast<const void*>(source), length);
}

}  // namespace corvane::win32
