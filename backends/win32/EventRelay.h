#pragma once

// The event relay on the window's message loop: deferred work runs as soon as the outermost
// handler of ours returns, since nothing of the system's needs the window after that.

#include "common/EventRelay.h"

namespace corvane::win32 {

class EventRelay final : public backend::EventRelayBase {
 protected:
  void ScheduleDeferred() override { RunDeferred(); }
};

}  // namespace corvane::win32
