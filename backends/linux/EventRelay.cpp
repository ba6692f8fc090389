#include "EventRelay.h"

#include <glib.h>

namespace corvane::linuxwin {

EventRelay::~EventRelay() {
  if (m_idleSource != 0) g_source_remove(m_idleSource);
}

void EventRelay::Defer(std::function<void()> work) {
  m_deferred.push_back(std::move(work));
  if (m_depth == 0) ScheduleDeferred();
}

void EventRelay::Leave() {
  --m_depth;
  if (m_depth == 0 && !m_deferred.empty()) ScheduleDeferred();
}

void EventRelay::ScheduleDeferred() {
  if (m_idleSource != 0) return;
  m_idleSource = g_idle_add_full(G_PRIORITY_HIGH_IDLE, &EventRelay::RunDeferred, this, nullptr);
}

int EventRelay::RunDeferred(void* self) {
  auto& relay = *static_cast<EventRelay*>(self);
  relay.m_idleSource = 0;
  // A nested loop inside a handler got here first; the handler's return schedules us again.
  if (relay.m_depth > 0) return G_SOURCE_REMOVE;
  auto work = std::move(relay.m_deferred);
  relay.m_deferred.clear();
  for (auto& step : work) guarded(step);
  return G_SOURCE_REMOVE;
}

}  // namespace corvane::linuxwin
