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
  // `isBlock` is false on entry; setting it asks for the message to be blocked, which only a
  // hook object in before-mode honours.
  virtual void OnHookRegMessage(Handle hWnd, Msg msg, WParam wParam, LParam lParam,
                                bool& isBlock) = 0;
};

class ClsWndHook {
 public:
  explicit ClsWndHook(platform::WindowProcedures& procedures);
  // End of life: asks the registry to remove this object, as DelWndHook does. The registry
  // holds a counted reference while the object is attached, so this runs once it is detached.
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
  // Raises the event when `msg` is registered (or every message is); returns false when the
  // handler asked for the message to be blocked. Absorbs every failure.
  bool DispatchMsg(Handle hWnd, Msg msg, WParam wParam, LParam lParam) noexcept;
  // Asks the registry to restore the window and drop this object; the fields keep their values.
  void DelWndHook();
  // 0: every message raises the event, earlier registrations go. Otherwise: only registered
  // numbers raise it, and `msg` is added once.
  void RegMessage(Msg msg);
  // Drops every registered number; the every-message mode stays as it is.
  void ClearReg();

  // `listener` may be null: then no event is raised.
  void SetListener(HookEvents* listener) { m_listener = listener; }
  platform::WindowProcedures& Procedures() { return m_procedures; }

 private:
  void RaiseOnHookRegMessage(Handle hWnd, Msg msg, WParam wParam, LParam lParam, bool& isBlock);

  platform::WindowProcedures& m_procedures;
  HookEvents* m_listener = nullptr;

  Handle m_hWnd = 0;
  bool m_isAfter = false;
  ProcAddress m_prevWndProc = 0;
  bool m_hookAll = false;
  std::optional<KeyedCollection<Msg>> m_colMsgs;
};

}  // namespace corvane::hooks
