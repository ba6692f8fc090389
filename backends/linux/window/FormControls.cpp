#include "window/FormControls.h"

#include "base/Failure.h"
#include "common/Twips.h"

namespace corvane::linuxwin {

using backend::ToPixels;

GlibTimer::GlibTimer(EventRelay& relay, Tick tick, std::int32_t interval, bool enabled)
    : m_relay(relay), m_tick(tick) {
  Apply(backend::SetTimerInterval(m_state, interval));
  Apply(backend::SetTimerEnabled(m_state, enabled));
}

GlibTimer::~GlibTimer() {
  Stop();
}

void GlibTimer::SetEnabled(bool enabled) {
  Apply(backend::SetTimerEnabled(m_state, enabled));
}

void GlibTimer::SetInterval(std::int32_t milliseconds) {
  Apply(backend::SetTimerInterval(m_state, milliseconds));
}

void GlibTimer::Dispose() {
  m_disposed = true;
  Stop();
}

void GlibTimer::Apply(const backend::TimerStep& step) {
  m_state = step.state;
  if (m_disposed) return;
  using Action = backend::TimerCommand::Action;
  switch (step.command.action) {
    case Action::Nothing:
      return;
    case Action::Stop:
      Stop();
      return;
    case Action::Start:
    case Action::Restart:
      Stop();
      m_source = g_timeout_add(step.command.period, &GlibTimer::OnTimeout, this);
      return;
  }
}

void GlibTimer::Stop() {
  if (m_source != 0) g_source_remove(m_source);
  m_source = 0;
}

int GlibTimer::OnTimeout(void* self) {
  auto& timer = *static_cast<GlibTimer*>(self);
  const unsigned running = timer.m_source;
  timer.m_relay.Raise([&](platform::FormEvents& events) { (events.*timer.m_tick)(); });
  // The handler may have stopped or restarted the timer; the source it replaced is gone then.
  if (timer.m_source != running) return G_SOURCE_REMOVE;
  return G_SOURCE_CONTINUE;
}

FocusButton::FocusButton(GtkLayout* layout, std::int32_t width, std::int32_t height, bool enabled,
                         bool visible)
    : m_layout(layout), m_button(gtk_button_new()) {
  g_object_ref_sink(m_button);
  gtk_widget_set_size_request(m_button, ToPixels(width), ToPixels(height));
  gtk_widget_set_can_focus(m_button, TRUE);
  gtk_widget_set_sensitive(m_button, enabled);
  gtk_layout_put(m_layout, m_button, 0, 0);
  gtk_widget_set_visible(m_button, visible);
  g_signal_connect(m_button, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<FocusButton*>(self)->m_destroyed = true;
                   }),
                   this);
}

FocusButton::~FocusButton() {
  g_signal_handlers_disconnect_by_data(m_button, this);
  g_object_unref(m_button);
}

GtkWidget& FocusButton::Alive() {
  if (m_destroyed) throw Failure("the window is unloaded");
  return *m_button;
}

void FocusButton::Move(std::int32_t left, std::int32_t top) {
  gtk_layout_move(m_layout, &Alive(), ToPixels(left), ToPixels(top));
}

void FocusButton::SetVisible(bool visible) {
  gtk_widget_set_visible(&Alive(), visible);
}

void FocusButton::SetEnabled(bool enabled) {
  gtk_widget_set_sensitive(&Alive(), enabled);
}

void FocusButton::SetFocus() {
  GtkWidget& button = Alive();
  // The form library refuses the focus to a control that cannot take it.
  GtkWidget* window = gtk_widget_get_toplevel(&button);
  if (!gtk_widget_is_sensitive(&button) || !gtk_widget_get_visible(&button) ||
      !GTK_IS_WINDOW(window) || !gtk_widget_get_visible(window))
    throw Failure("the control cannot take the focus");
  gtk_widget_grab_focus(&button);
}

}  // namespace corvane::linuxwin
