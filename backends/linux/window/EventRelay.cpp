#include "window/EventRelay.h"

#include <glib.h>

namespace corvane::linuxwin {

EventRelay::~EventRelay() {
  if (m_idleSource != 0) g_source_remove(m_idleSource);
}

void EventRelay::ScheduleDeferred() {
  if (m_idleSource != 0) return;
  m_idleSource = g_idle_add_full(G_PRIORITY_HIGH_IDLE, &EventRelay::OnIdle, this, nullptr);
}

int EventRelay::OnIdle(void* self) {
  auto& relay = *static_cast<EventRelay*>(self);
  relay.m_idleSource = 0;
  relay.RunDeferred();
  return G_SOURCE_REMOVE;
}

}  // namespace corvane::linuxwin
