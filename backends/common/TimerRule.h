#pragma once

// The form library's timer as both backends keep it: what a write to `Enabled` or `Interval`
// asks of the platform's timer. The platform timer runs exactly while the timer is enabled with
// an interval above 0, with the interval as its period; a write that leaves that period as it
// was leaves the running period alone, so re-enabling an enabled timer does not delay its next
// tick (the page may send "flashicon" more often than the flash interval).

#include <cstdint>

namespace corvane::backend {

// The form library's interval range, in milliseconds; both platforms honour all of it.
inline constexpr std::int32_t kMaxTimerInterval = 65535;

struct TimerState {
  bool enabled = false;
  std::int32_t interval = 0;
  friend bool operator==(const TimerState&, const TimerState&) = default;
};

struct TimerCommand {
  enum class Action { Nothing, Start, Stop, Restart };
  Action action = Action::Nothing;
  // The period of a start or restart, in milliseconds; 0 otherwise.
  std::uint32_t period = 0;
  friend bool operator==(const TimerCommand&, const TimerCommand&) = default;
};

struct TimerStep {
  TimerState state;      // the timer's properties after the write
  TimerCommand command;  // what the platform timer must do for it
};

// The period the platform timer runs with in `state`, or 0 when it does not tick.
std::uint32_t TickingPeriod(TimerState state);

TimerStep SetTimerEnabled(TimerState state, bool enabled);
// Throws Failure for an interval outside 0..kMaxTimerInterval, as the form library refuses
// an invalid property value; the timer is then unchanged.
TimerStep SetTimerInterval(TimerState state, std::int32_t milliseconds);

}  // namespace corvane::backend
