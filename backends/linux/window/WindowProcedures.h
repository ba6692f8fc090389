#pragma once

// Window procedures on a desktop that has none: each of our windows has a current procedure,
// at first the backend's own. Desktop events reach the core as messages through it, so a core
// procedure installed with SetWindowLongA sees them and chains to the previous one.

#include <map>
#include <set>

#include "platform/WindowProcedures.h"
#include "window/EventRelay.h"

namespace corvane::linuxwin {

inline constexpr Msg WM_ACTIVATE = 6;
inline constexpr WParam WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;

class WindowProcedureTable final : public platform::WindowProcedures {
 public:
  explicit WindowProcedureTable(EventRelay& relay) : m_relay(relay) {}

  void AddWindow(Handle hWnd);
  void RemoveWindow(Handle hWnd);

  // Delivers a message to the window's current procedure, synchronously; 0 for a window that
  // is not ours.
  LResult Deliver(Handle hWnd, Msg msg, WParam wParam, LParam lParam);

  // The address of the backend's own procedure.
  static ProcAddress OwnProcedure();

  ProcAddress AddressOf(platform::CoreWndProc proc) override;
  ProcAddress SetWindowLongA(Handle hWnd, std::int32_t index, ProcAddress newLong) override;
  LResult CallWindowProcA(ProcAddress prevProc, Handle hWnd, Msg msg, WParam wParam,
                          LParam lParam) override;

 private:
  // Only addresses we handed out are ever called: any other value would be a jump to an
  // arbitrary address.
  bool IsCallable(ProcAddress proc) const;
  LResult Call(ProcAddress proc, Handle hWnd, Msg msg, WParam wParam, LParam lParam);

  EventRelay& m_relay;
  std::map<Handle, ProcAddress> m_current;
  std::set<ProcAddress> m_coreProcedures;
};

}  // namespace corvane::linuxwin
