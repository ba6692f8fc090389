#include <gtest/gtest.h>

#include "idle/SessionInputClock.h"
#include "support/DeskTestSupport.h"

namespace corvane::linuxdesk {
namespace {

using namespace std::chrono_literals;

std::uint32_t IdleMs(platform::InputClock& clock) {
  platform::LASTINPUTINFO info;
  info.cbSize = 8;
  EXPECT_TRUE(clock.GetLastInputInfo(info));
  return clock.GetTickCount() - info.dwTime;
}

TEST(InputClock, TickCountIsMillisecondsAndMonotonic) {
  auto clock = MakeInputClock();
  const std::uint32_t first = clock->GetTickCount();
  testing::SpinFor(100ms);
  const std::uint32_t second = clock->GetTickCount();
  EXPECT_GE(second - first, 90u);
  EXPECT_LT(second - first, 5000u);
}

TEST(InputClock, RefusesARecordOfAnotherSize) {
  auto clock = MakeInputClock();
  platform::LASTINPUTINFO info;
  info.cbSize = 12;
  EXPECT_FALSE(clock->GetLastInputInfo(info));
}

TEST(InputClock, IdleTimeGrowsAndInputResetsIt) {
  if (!testing::HasDisplay()) GTEST_SKIP() << "no X display";
  if (!testing::HasProgram("xdotool")) GTEST_SKIP() << "no xdotool";
  auto clock = MakeInputClock();
  ASSERT_EQ(testing::RunTool({"xdotool", "mousemove", "--sync", "100", "100"}), 0);
  const std::uint32_t before = IdleMs(*clock);
  testing::SpinFor(700ms);
  const std::uint32_t later = IdleMs(*clock);
  EXPECT_GE(later, before + 500);
  EXPECT_LT(later, before + 3000);
  ASSERT_EQ(testing::RunTool({"xdotool", "mousemove", "--sync", "300", "200"}), 0);
  EXPECT_LT(IdleMs(*clock), 400u);
}

}  // namespace
}  // namespace corvane::linuxdesk
