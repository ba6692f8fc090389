#pragma once

// Raises the core's events from the platform's callbacks. Every call into the core passes here,
// so that no failure crosses back into the platform's code, and so that work which must not run
// while a handler of ours is on the stack (destroying the window whose message or signal is
// being handled) waits until the outermost one has returned. When that deferred work may run is
// the platform's to say: ScheduleDeferred.

#include <functional>
#include <utility>
#include <vector>

#include "base/Guard.h"
#include "platform/FormEvents.h"

namespace corvane::backend {

class EventRelayBase {
 public:
  EventRelayBase(const EventRelayBase&) = delete;
  EventRelayBase& operator=(const EventRelayBase&) = delete;

  // The window whose events are raised; none until the composition root attaches it.
  void Attach(platform::FormEvents* events) { m_events = events; }

  // Raises one event of the attached window; nothing when none is attached.
  template <typename Call>
  void Raise(Call&& call) {
    if (m_events == nullptr) return;
    Enter([&] { std::forward<Call>(call)(*m_events); });
  }

  // Runs `body` as a handler: counted, with failures dropped.
  template <typename Body>
  void Enter(Body&& body) {
    ++m_depth;
    guarded(std::forward<Body>(body));
    Leave();
  }

  // Runs `work` once no handler of ours is under way.
  void Defer(std::function<void()> work);

 protected:
  EventRelayBase() = default;
  ~EventRelayBase() = default;

  // Deferred work is waiting and no handler of ours is on the stack: call RunDeferred now, or
  // from the main loop when the platform's own callbacks may still be on the stack.
  virtual void ScheduleDeferred() = 0;
  // Runs what was deferred, unless a handler is under way again (a nested loop got here first:
  // that handler's return schedules it anew).
  void RunDeferred();

 private:
  void Leave();

  platform::FormEvents* m_events = nullptr;
  int m_depth = 0;
  std::vector<std::function<void()>> m_deferred;
};

}  // namespace corvane::backend
