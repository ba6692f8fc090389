#pragma once

// The event relay on GLib's main loop: deferred work runs from an idle source, since a toolkit
// signal of ours may still be on the stack when no handler of the core is.

#include "common/EventRelay.h"

namespace corvane::linuxwin {

class EventRelay final : public backend::EventRelayBase {
 public:
  EventRelay() = default;
  ~EventRelay();

 protected:
  void ScheduleDeferred() override;

 private:
  static int OnIdle(void* self);

  unsigned m_idleSource = 0;
};

}  // namespace corvane::linuxwin
