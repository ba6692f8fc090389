// The form library's timer: what each write to Enabled or Interval asks of the platform timer.

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "base/Failure.h"
#include "common/TimerRule.h"

namespace corvane::backend {

// Failures name the action rather than print the bytes.
void PrintTo(const TimerCommand& command, std::ostream* out) {
  static const char* const names[] = {"nothing", "start", "stop", "restart"};
  *out << names[static_cast<int>(command.action)];
  if (command.period != 0) *out << " with period " << command.period;
}

namespace {

using Action = TimerCommand::Action;

struct Case {
  std::string name;
  TimerState before;
  enum class Write { Enabled, Interval } write;
  std::int32_t value;  // the Boolean as 0 or 1 for Enabled
  TimerCommand command;
};

TimerStep Apply(const Case& c) {
  return c.write == Case::Write::Enabled ? SetTimerEnabled(c.before, c.value != 0)
                                         : SetTimerInterval(c.before, c.value);
}

TEST(TimerRule, EachWriteDrivesThePlatformTimer) {
  using W = Case::Write;
  const TimerCommand nothing{};
  const Case cases[] = {
      {"enabling starts the period", {false, 600}, W::Enabled, 1, {Action::Start, 600}},
      {"re-enabling keeps the running period", {true, 600}, W::Enabled, 1, nothing},
      {"disabling stops", {true, 600}, W::Enabled, 0, {Action::Stop, 0}},
      {"disabling a disabled timer", {false, 600}, W::Enabled, 0, nothing},
      {"enabling with interval 0 does not tick", {false, 0}, W::Enabled, 1, nothing},
      {"disabling with interval 0 had nothing running", {true, 0}, W::Enabled, 0, nothing},
      {"a new interval restarts an enabled timer",
       {true, 2000},
       W::Interval,
       40,
       {Action::Restart, 40}},
      {"the same interval keeps the running period", {true, 600}, W::Interval, 600, nothing},
      {"interval 0 stops an enabled timer", {true, 600}, W::Interval, 0, {Action::Stop, 0}},
      {"an interval starts an enabled timer that had 0",
       {true, 0},
       W::Interval,
       600,
       {Action::Start, 600}},
      {"a disabled timer only keeps the interval", {false, 600}, W::Interval, 40, nothing},
      {"the largest interval",
       {true, 600},
       W::Interval,
       kMaxTimerInterval,
       {Action::Restart, 65535}},
      {"the smallest interval that ticks", {false, 1}, W::Enabled, 1, {Action::Start, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TimerStep step = Apply(c);
    EXPECT_EQ(step.command, c.command);
    TimerState expected = c.before;
    if (c.write == W::Enabled)
      expected.enabled = c.value != 0;
    else
      expected.interval = c.value;
    EXPECT_EQ(step.state, expected) << "the properties read back what was written";
  }
}

TEST(TimerRule, AnIntervalOutsideTheFormLibrarysRangeIsRefused) {
  for (std::int32_t refused : {-1, kMaxTimerInterval + 1, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(SetTimerInterval({true, 600}, refused), Failure);
  }
}

}  // namespace
}  // namespace corvane::backend
