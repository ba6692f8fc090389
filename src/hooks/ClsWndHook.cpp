// PLACEHOLDER: replaced by the hooks implementation.
#include "hooks/ClsWndHook.h"
#include "hooks/WndHookManager.h"
#include "base/Failure.h"
namespace corvane::hooks {
ClsWndHook::ClsWndHook(platform::WindowProcedures& p) : m_procedures(p) {}
ClsWndHook::~ClsWndHook() = default;
void ClsWndHook::SetWndHook(const std::shared_ptr<ClsWndHook>&, Handle, bool) { throw Failure("not built yet"); }
bool ClsWndHook::DispatchMsg(Handle, Msg, WParam, LParam) { throw Failure("not built yet"); }
void ClsWndHook::DelWndHook() { throw Failure("not built yet"); }
void ClsWndHook::RegMessage(Msg) { throw Failure("not built yet"); }
void ClsWndHook::ClearReg() { throw Failure("not built yet"); }
namespace WndHookManager {
LResult SubWndProc(Handle, Msg, WParam, LParam) { return 0; }
void SetClsHook(const std::shared_ptr<ClsWndHook>&) { throw Failure("not built yet"); }
void RemoveClsHook(ClsWndHook&) { throw Failure("not built yet"); }
void ResetForTests() {}
}
}
