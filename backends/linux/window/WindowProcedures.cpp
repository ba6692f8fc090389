#include "window/WindowProcedures.h"

#include "base/Failure.h"

namespace corvane::linuxwin {
namespace {

// The window's default handling: the toolkit has already done what the desktop needs by the
// time a message is delivered, so nothing is left to do.
LResult DefaultProcedure(Handle, Msg, WParam, LParam) {
  return 0;
}

}  // namespace

ProcAddress WindowProcedureTable::OwnProcedure() {
  return reinterpret_cast<ProcAddress>(&DefaultProcedure);
}

void WindowProcedureTable::AddWindow(Handle hWnd) {
  m_current.emplace(hWnd, OwnProcedure());
}

void WindowProcedureTable::RemoveWindow(Handle hWnd) {
  m_current.erase(hWnd);
}

LResult WindowProcedureTable::Deliver(Handle hWnd, Msg msg, WParam wParam, LParam lParam) {
  LResult result = 0;
  m_relay.Enter([&] {
    auto it = m_current.find(hWnd);
    if (it == m_current.end()) return;
    result = Call(it->second, hWnd, msg, wParam, lParam);
  });
  return result;
}

ProcAddress WindowProcedureTable::AddressOf(platform::CoreWndProc proc) {
  if (proc == nullptr) return 0;
  const auto address = reinterpret_cast<ProcAddress>(proc);
  m_coreProcedures.insert(address);
  return address;
}

ProcAddress WindowProcedureTable::SetWindowLongA(Handle hWnd, std::int32_t index,
                                                 ProcAddress newLong) {
  if (index != platform::GWL_WNDPROC || !IsCallable(newLong)) return 0;
  auto it = m_current.find(hWnd);
  if (it == m_current.end()) return 0;
  const ProcAddress previous = it->second;
  it->second = newLong;
  return previous;
}

LResult WindowProcedureTable::CallWindowProcA(ProcAddress prevProc, Handle hWnd, Msg msg,
                                              WParam wParam, LParam lParam) {
  if (prevProc == 0) return 0;
  if (!IsCallable(prevProc)) throw Failure("not a window procedure");
  return Call(prevProc, hWnd, msg, wParam, lParam);
}

bool WindowProcedureTable::IsCallable(ProcAddress proc) const {
  return proc == OwnProcedure() || m_coreProcedures.count(proc) != 0;
}

LResult WindowProcedureTable::Call(ProcAddress proc, Handle hWnd, Msg msg, WParam wParam,
                                   LParam lParam) {
  return reinterpret_cast<platform::CoreWndProc>(proc)(hWnd, msg, wParam, lParam);
}

}  // namespace corvane::linuxwin
