#include "FormControls.h"

#include "base/Failure.h"

namespace corvane::win32 {

WindowTimer::WindowTimer(MainWindow& window, EventRelay& relay, UINT_PTR id, Tick tick,
                         std::int32_t interval, bool enabled)
    : m_window(window), m_id(id) {
  m_window.SetTimerHandler(m_id, [&relay, tick] {
    relay.Raise([tick](platform::FormEvents& events) { (events.*tick)(); });
  });
  Apply(backend::SetTimerInterval(m_state, interval));
  Apply(backend::SetTimerEnabled(m_state, enabled));
}

WindowTimer::~WindowTimer() {
  Dispose();
}

void WindowTimer::SetEnabled(bool enabled) {
  Apply(backend::SetTimerEnabled(m_state, enabled));
}

void WindowTimer::SetInterval(std::int32_t milliseconds) {
  Apply(backend::SetTimerInterval(m_state, milliseconds));
}

void WindowTimer::Dispose() {
  if (m_disposed) return;
  m_disposed = true;
  if (HWND hwnd = m_window.Window()) ::KillTimer(hwnd, m_id);
  m_window.SetTimerHandler(m_id, nullptr);
}

void WindowTimer::Apply(const backend::TimerStep& step) {
  m_state = step.state;
  HWND hwnd = m_window.Window();
  if (m_disposed || hwnd == nullptr) return;
  using Action = backend::TimerCommand::Action;
  switch (step.command.action) {
    case Action::Nothing:
      return;
    case Action::Stop:
      ::KillTimer(hwnd, m_id);
      return;
    case Action::Start:
    case Action::Restart:
      // SetTimer on a running id replaces it and starts its period anew.
      ::SetTimer(hwnd, m_id, step.command.period, nullptr);
      return;
  }
}

FocusButton::FocusButton(MainWindow& window, std::int32_t width, std::int32_t height, bool enabled,
                         bool visible) {
  DWORD style = WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON;
  if (visible) style |= WS_VISIBLE;
  if (!enabled) style |= WS_DISABLED;
  m_button = ::CreateWindowExW(
      0, L"BUTTON", L"", style, 0, 0, ToPixels(width), ToPixels(height), window.Window(), nullptr,
      reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window.Window(), GWLP_HINSTANCE)), nullptr);
  if (m_button == nullptr) throw Failure("cannot create the focus button");
}

HWND FocusButton::Alive() const {
  if (!::IsWindow(m_button)) throw Failure("the button is gone");
  return m_button;
}

void FocusButton::Move(std::int32_t left, std::int32_t top) {
  ::SetWindowPos(Alive(), nullptr, ToPixels(left), ToPixels(top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FocusButton::SetVisible(bool visible) {
  ::ShowWindow(Alive(), visible ? SW_SHOW : SW_HIDE);
}

void FocusButton::SetEnabled(bool enabled) {
  ::EnableWindow(Alive(), enabled ? TRUE : FALSE);
}

void FocusButton::SetFocus() {
  HWND button = Alive();
  // The form library refuses the focus to a control that cannot take it.
  if (!::IsWindowEnabled(button) || !::IsWindowVisible(button))
    throw Failure("the control cannot take the focus");
  ::SetFocus(button);
}

}  // namespace corvane::win32
