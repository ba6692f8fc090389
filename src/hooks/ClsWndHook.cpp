#include "hooks/ClsWndHook.h"

#include <cassert>

#include "base/Guard.h"
#include "hooks/WndHookManager.h"

namespace corvane::hooks {

ClsWndHook::ClsWndHook(platform::WindowProcedures& procedures) : m_procedures(procedures) {}

ClsWndHook::~ClsWndHook() {
  WndHookManager::RemoveClsHook(*this);
}

void ClsWndHook::SetWndHook(const std::shared_ptr<ClsWndHook>& self, Handle hWnd, bool IsAfter) {
  assert(self && "SetWndHook needs the object's counted reference");
  self->m_hWnd = hWnd;
  self->m_isAfter = IsAfter;
  WndHookManager::SetClsHook(self);
}

bool ClsWndHook::DispatchMsg(Handle hWnd, Msg msg, WParam wParam, LParam lParam) noexcept {
  bool isBlock = false;
  // A handler that fails keeps whatever it had set isBlock to.
  guarded([&] {
    if (m_hookAll) {
      RaiseOnHookRegMessage(hWnd, msg, wParam, lParam, isBlock);
      return;
    }
    if (!m_colMsgs) m_colMsgs.emplace();
    if (m_colMsgs->contains(decimalKey(msg)))
      RaiseOnHookRegMessage(hWnd, msg, wParam, lParam, isBlock);
  });
  return !isBlock;
}

void ClsWndHook::DelWndHook() {
  WndHookManager::RemoveClsHook(*this);
}

void ClsWndHook::RegMessage(Msg msg) {
  if (msg == 0) {
    guarded([&] { ClearReg(); });
    m_hookAll = true;
    return;
  }
  m_hookAll = false;
  guarded([&] {
    if (!m_colMsgs) m_colMsgs.emplace();
    const std::string key = decimalKey(msg);
    if (!m_colMsgs->contains(key)) m_colMsgs->add(msg, key);
  });
}

void ClsWndHook::ClearReg() {
  m_colMsgs.emplace();
}

void ClsWndHook::RaiseOnHookRegMessage(Handle hWnd, Msg msg, WParam wParam, LParam lParam,
                                       bool& isBlock) {
  if (m_listener) m_listener->OnHookRegMessage(hWnd, msg, wParam, lParam, isBlock);
}

}  // namespace corvane::hooks
