#pragma once

// The plain controls of the main window: timers on GLib timeouts, the focus button, the image
// holders and the popup menu's texts.

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "common/TimerRule.h"
#include "platform/FormLibrary.h"
#include "window/EventRelay.h"

namespace corvane::linuxwin {

class GlibTimer final : public platform::Timer {
 public:
  using Tick = void (platform::FormEvents::*)();
  GlibTimer(EventRelay& relay, Tick tick, std::int32_t interval, bool enabled);
  ~GlibTimer() override;
  GlibTimer(const GlibTimer&) = delete;
  GlibTimer& operator=(const GlibTimer&) = delete;

  bool Enabled() override { return m_state.enabled; }
  void SetEnabled(bool enabled) override;
  std::int32_t Interval() override { return m_state.interval; }
  void SetInterval(std::int32_t milliseconds) override;

  // The window unloaded: no tick ever again.
  void Dispose();

 private:
  void Apply(const backend::TimerStep& step);
  void Stop();
  static int OnTimeout(void* self);

  EventRelay& m_relay;
  Tick m_tick;
  backend::TimerState m_state;
  bool m_disposed = false;
  unsigned m_source = 0;
};

// A real button placed in the window's layout at its twips position.
class FocusButton final : public platform::CommandButton {
 public:
  FocusButton(GtkLayout* layout, std::int32_t width, std::int32_t height, bool enabled,
              bool visible);
  ~FocusButton() override;
  FocusButton(const FocusButton&) = delete;
  FocusButton& operator=(const FocusButton&) = delete;

  GtkWidget* Widget() const { return m_button; }

  void Move(std::int32_t left, std::int32_t top) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void SetFocus() override;

 private:
  GtkWidget& Alive();

  GtkLayout* m_layout;
  GtkWidget* m_button;
  bool m_destroyed = false;
};

}  // namespace corvane::linuxwin
