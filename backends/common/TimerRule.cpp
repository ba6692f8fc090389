#include "TimerRule.h"

#include "base/Failure.h"

namespace corvane::backend {
namespace {

using Action = TimerCommand::Action;

TimerStep Step(TimerState before, TimerState after) {
  const std::uint32_t was = TickingPeriod(before);
  const std::uint32_t now = TickingPeriod(after);
  if (now == was) return {after, {}};
  if (now == 0) return {after, {Action::Stop, 0}};
  return {after, {was == 0 ? Action::Start : Action::Restart, now}};
}

}  // namespace

std::uint32_t TickingPeriod(TimerState state) {
  if (!state.enabled || state.interval <= 0) return 0;
  return static_cast<std::uint32_t>(state.interval);
}

TimerStep SetTimerEnabled(TimerState state, bool enabled) {
  TimerState after = state;
  after.enabled = enabled;
  return Step(state, after);
}

TimerStep SetTimerInterval(TimerState state, std::int32_t milliseconds) {
  if (milliseconds < 0 || milliseconds > kMaxTimerInterval)
    throw Failure("timer interval out of range");
  TimerState after = state;
  after.interval = milliseconds;
  return Step(state, after);
}

}  // namespace corvane::backend
