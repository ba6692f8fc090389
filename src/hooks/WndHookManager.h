#pragma once

// The process-wide registry that subclasses windows for hook objects through one shared window
// procedure, SubWndProc.

#include <memory>

#include "base/Types.h"

namespace corvane::hooks {

class ClsWndHook;

namespace WndHookManager {

LResult SubWndProc(Handle hWnd, Msg msg, WParam wParam, LParam lParam);
void SetClsHook(const std::shared_ptr<ClsWndHook>& hook);
void RemoveClsHook(ClsWndHook& hook);

// Drops the registry; for tests, which each start from a fresh process state.
void ResetForTests();

}  // namespace WndHookManager
}  // namespace corvane::hooks
