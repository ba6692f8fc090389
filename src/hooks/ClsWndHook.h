#pragma once

// A hook object for one window: which of its messages raise OnHookRegMessage, and whether the
// window's own procedure runs before the event (after-mode) or only when the event lets it.

#include <memory>
#include <optional>

#include "base/KeyedCollection.h"
#include "base/Types.h"
#include "platform/WindowProcedures.h"

namespace corvane::hooks {

// The listener of a hook object's event (its owner).
class HookEvents {
 public:
  virtual ~HookEvents() = default;
  virtual void OnHookRegMessage(Handle hWnd, Msg msg, WParam wParam, LParam lParam,
                                bool& isBlock) = 0;
};

class ClsWndHook {
 public:
  explicit ClsWndHook(platform::WindowProcedures& procedures);
  // End of life: asks the registry to remove this object, as DelWndHook does.
  ~ClsWndHook();
  ClsWndHook(const ClsWndHook&) = delete;
  ClsWndHook& operator=(const ClsWndHook&) = delete;

  Handle hWnd() const { return m_hWnd; }
  bool IsAfter() const { return m_isAfter; }
  ProcAddress PrevWndProc() const { return m_prevWndProc; }
  void SetPrevWndProc(ProcAddress newVal) { m_prevWndProc = newVal; }

  // Stores the window and the mode, then asks the registry to subclass the window. `self` is
  // the counted reference the registry keeps.
  static void SetWndHook(const std::shared_ptr<ClsWndHook>& self, Handle hWnd, bool IsAfter);
  bool DispatchMsg(Handle hWnd, Msg msg, WParam wParam, LParam lParam);
  void DelWndHook();
  void RegMessage(Msg msg);
  void ClearReg();

  void SetListener(HookEvents* listener) { m_listener = listener; }
  platform::WindowProcedures& Procedures() { return m_procedures; }

 private:
  platform::WindowProcedures& m_procedures;
  HookEvents* m_listener = nullptr;

  Handle m_hWnd = 0;
  bool m_isAfter = false;
  ProcAddress m_prevWndProc = 0;
  bool m_hookAll = false;
  std::optional<KeyedCollection<Msg>> m_colMsgs;
};

}  // namespace corvane::hooks
