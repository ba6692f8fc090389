#include "common/EventRelay.h"

namespace corvane::backend {

void EventRelayBase::Defer(std::function<void()> work) {
  m_deferred.push_back(std::move(work));
  if (m_depth == 0) ScheduleDeferred();
}

void EventRelayBase::Leave() {
  if (--m_depth == 0 && !m_deferred.empty()) ScheduleDeferred();
}

void EventRelayBase::RunDeferred() {
  if (m_depth > 0) return;
  while (!m_deferred.empty()) {
    std::vector<std::function<void()>> work;
    work.swap(m_deferred);
    ++m_depth;  // work that raises events defers its own follow-ups to this loop
    for (auto& step : work) guarded(step);
    --m_depth;
  }
}

}  // namespace corvane::backend
