#pragma once

// Raises the core's events from toolkit callbacks. Every call into the core passes here, so
// that no failure crosses back into C code and so that work which must not run while a handler
// is on the stack (destroying the window whose signal is being emitted) waits until the
// outermost handler has returned.

#include <functional>
#include <utility>
#include <vector>

#include "base/Guard.h"
#include "platform/FormEvents.h"

namespace corvane::linuxwin {

class EventRelay {
 public:
  EventRelay() = default;
  ~EventRelay();
  EventRelay(const EventRelay&) = delete;
  EventRelay& operator=(const EventRelay&) = delete;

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

  // Runs `work` from the main loop once no handler is under way.
  void Defer(std::function<void()> work);

  // Handlers of ours now on the stack.

 private:
  void Leave();
  void ScheduleDeferred();
  static int RunDeferred(void* self);

  platform::FormEvents* m_events = nullptr;
  int m_depth = 0;
  std::vector<std::function<void()>> m_deferred;
  unsigned m_idleSource = 0;
};

}  // namespace corvane::linuxwin
