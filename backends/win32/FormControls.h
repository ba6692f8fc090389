#pragma once

// The plain controls of the main window: timers on the window's WM_TIMER, the focus button (a
// real BUTTON child) and the image holders.

#include <optional>

#include "EventRelay.h"
#include "MainWindow.h"
#include "Win32.h"
#include "common/TimerRule.h"

namespace corvane::win32 {

class WindowTimer final : public platform::Timer {
 public:
  using Tick = void (platform::FormEvents::*)();
  WindowTimer(MainWindow& window, EventRelay& relay, UINT_PTR id, Tick tick, std::int32_t interval,
              bool enabled);
  ~WindowTimer() override;
  WindowTimer(const WindowTimer&) = delete;
  WindowTimer& operator=(const WindowTimer&) = delete;

  bool Enabled() override { return m_state.enabled; }
  void SetEnabled(bool enabled) override;
  std::int32_t Interval() override { return m_state.interval; }
  void SetInterval(std::int32_t milliseconds) override;

  // The window unloaded: no tick ever again.
  void Dispose();

 private:
  void Apply(const backend::TimerStep& step);

  MainWindow& m_window;
  UINT_PTR m_id;
  backend::TimerState m_state;
  bool m_disposed = false;
};

class FocusButton final : public platform::CommandButton {
 public:
  FocusButton(MainWindow& window, std::int32_t width, std::int32_t height, bool enabled,
              bool visible);
  HWND Button() const { return m_button; }

  void Move(std::int32_t left, std::int32_t top) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void SetFocus() override;

 private:
  HWND Alive() const;
  HWND m_button;
};

}  // namespace corvane::win32
