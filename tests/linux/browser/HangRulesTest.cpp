#include <gtest/gtest.h>

#include "browser/HangRules.h"

namespace corvane::linuxwin {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(HangRules, TheBarShowsAfterTenSecondsOnScreenUnlessTheAgentChoseToWait) {
  const struct {
    HangFacts facts;
    bool showBar, warn;
  } cases[] = {
      {{seconds(0), true, false, false}, false, false},
      {{milliseconds(9999), true, false, false}, false, false},
      {{seconds(10), true, false, false}, true, true},
      {{seconds(10), true, false, true}, true, false},  // warned once per period
      {{seconds(300), true, false, true}, true, false},
      {{seconds(12), false, false, false}, false, true},  // hidden to the tray: the log only
      {{seconds(12), true, true, true}, false, false},    // "Wait" holds for the period
      {{seconds(5), false, true, false}, false, false},
  };
  for (const auto& c : cases) {
    const HangVerdict verdict = DecideHang(c.facts);
    SCOPED_TRACE(testing::Message()
                 << std::chrono::duration_cast<milliseconds>(c.facts.unansweredFor).count()
                 << " ms, shown " << c.facts.windowShown << ", wait " << c.facts.waitChosen
                 << ", warned " << c.facts.warned);
    EXPECT_EQ(c.showBar, verdict.showBar);
    EXPECT_EQ(c.warn, verdict.warn);
  }
}

TEST(HangRules, TheLongerSilenceCountsAndAnOpenDialogIsNoHang) {
  const struct {
    int engine, probe;  // seconds
    bool dialog;
    int wanted;
  } cases[] = {
      {0, 0, false, 0}, {0, 4, false, 4}, {7, 2, false, 7}, {12, 12, true, 0}, {0, 30, true, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(seconds(c.wanted), UnansweredFor(seconds(c.engine), seconds(c.probe), c.dialog))
        << c.engine << " " << c.probe << " " << c.dialog;
}

TEST(HangRules, AReloadKeyEndsAProcessThatDoesNotAnswer) {
  const struct {
    milliseconds unanswered;
    bool engineResponsive;
    ReloadWay wanted;
  } cases[] = {
      {milliseconds(0), true, ReloadWay::Ordinary},
      {milliseconds(2999), true, ReloadWay::Ordinary},  // a question still on its way
      {milliseconds(3000), true, ReloadWay::NewWebProcess},
      {milliseconds(0), false, ReloadWay::NewWebProcess},  // the engine gave up on it already
      {milliseconds(60000), false, ReloadWay::NewWebProcess},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.wanted, ReloadWayFor(c.unanswered, c.engineResponsive))
        << c.unanswered.count() << " " << c.engineResponsive;
}

}  // namespace
}  // namespace corvane::linuxwin
