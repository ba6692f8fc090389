#pragma once

// The process-wide registry that subclasses windows for hook objects through one shared window
// procedure, SubWndProc.

#include <memory>

#include "base/Types.h"

namespace corvane::hooks {

class ClsWndHook;

namespace WndHookManager {

// The window procedure installed on every registered window. Finds the window's hook object by
// the decimal text of `hWnd` and, by the object's mode, runs the previous procedure before the
// object's event or only when the event lets the message through. Never fails to its caller.
LResult SubWndProc(Handle hWnd, Msg msg, WParam wParam, LParam lParam) noexcept;

// Registers `hook` under its window handle and subclasses that window, unless the handle is 0
// or the window is registered already. An object registered under another window leaves that
// window first, so it is never registered twice.
void SetClsHook(const std::shared_ptr<ClsWndHook>& hook) noexcept;

// Restores the window `hook` is registered under and drops its entry. Only the entry of this
// very object is touched: removal through any other object for the same window does nothing.
void RemoveClsHook(ClsWndHook& hook) noexcept;

}  // namespace WndHookManager
}  // namespace corvane::hooks
