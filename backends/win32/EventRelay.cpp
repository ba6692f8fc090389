#include "EventRelay.h"

namespace corvane::win32 {

void EventRelay::Defer(std::function<void()> work) {
  if (m_depth == 0) {
    guarded(work);
    return;
  }
  m_deferred.push_back(std::move(work));
}

void EventRelay::Leave() {
  if (--m_depth > 0) return;
  while (!m_deferred.empty()) {
    std::vector<std::function<void()>> work;
    work.swap(m_deferred);
    ++m_depth;  // work that raises events defers its own follow-ups again
    for (auto& step : work) guarded(step);
    --m_depth;
  }
}

}  // namespace corvane::win32
