// The window's placement decisions against the sequences of reports window managers send.

#include "window/WindowPlacement.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvane::linuxwin {
namespace {

constexpr FrameExtents kNormalFrame{2, 2, 24, 4};
constexpr FrameExtents kMaximizedFrame{0, 0, 20, 0};
constexpr Box kNormalOuter{100, 80, 406, 330};
constexpr Box kAsked{50, 40, 706, 530};
// The client size the asked place gives with the normal frame.
constexpr Point kAskedClient{706 - 4, 530 - 28};
constexpr Point kMaximizedClient{1280, 1004};

struct Report {
  enum Kind { State, Configure, Timeout, AskNormal, AskPlace } kind;
  bool maximized = false;
  Point client{};
  std::int64_t at = 0;  // microseconds since the restore was asked for
};

PlaceStep MovedAndSized() {
  return PlaceStep{Point{kAsked.x, kAsked.y}, kAskedClient};
}
PlaceStep SizedOnly() {
  return PlaceStep{std::nullopt, kAskedClient};
}

struct Sequence {
  std::string name;
  std::vector<Report> reports;
  // What the window is told to do after each report, in order; nothing for most.
  std::vector<std::optional<PlaceStep>> steps;
};

void PrintTo(const Sequence& sequence, std::ostream* out) {
  *out << sequence.name;
}

// A window shown normal, then maximised by the window manager.
WindowPlacement MaximizedWindow() {
  WindowPlacement placement;
  placement.Configured(Point{402, 302}, kNormalFrame, kNormalOuter, 0);
  placement.StateReported(false, false, true, 0);
  placement.Configured(kMaximizedClient, kMaximizedFrame, Box{0, 0, 1280, 1024}, 0);
  return placement;
}

class RestoreSequences : public ::testing::TestWithParam<Sequence> {};

TEST_P(RestoreSequences, APlaceAskedDuringARestoreIsCarriedOutOnceTheRestoreIsDone) {
  WindowPlacement placement = MaximizedWindow();
  ASSERT_EQ(placement.State(), WindowState::Maximized);
  std::vector<std::optional<PlaceStep>> steps;
  for (const Report& report : GetParam().reports) {
    switch (report.kind) {
      case Report::AskNormal:
        EXPECT_TRUE(placement.StateAsked(WindowState::Normal)) << "a restore starts";
        steps.push_back(std::nullopt);
        break;
      case Report::AskPlace:
        steps.push_back(placement.PlaceAsked(kAsked, kMaximizedFrame));
        break;
      case Report::State:
        steps.push_back(placement.StateReported(false, false, report.maximized, report.at));
        break;
      case Report::Configure: {
        const FrameExtents live = report.maximized ? kMaximizedFrame : kNormalFrame;
        steps.push_back(placement.Configured(report.client, live, std::nullopt, report.at));
        break;
      }
      case Report::Timeout:
        steps.push_back(placement.RestoreTimedOut(report.at));
        break;
    }
    // From the moment it was asked for, the form reports the restored state.
    EXPECT_EQ(placement.State(), WindowState::Normal) << "after report " << steps.size();
  }
  EXPECT_EQ(steps, GetParam().steps);
  EXPECT_FALSE(placement.Restoring());
  EXPECT_EQ(placement.State(), WindowState::Normal);
}

const Report kAskNormal{Report::AskNormal};
const Report kAskPlace{Report::AskPlace};

INSTANTIATE_TEST_SUITE_P(
    WindowManagers, RestoreSequences,
    ::testing::Values(
        Sequence{"OpenboxStateThenConfigure",
                 {kAskNormal,
                  kAskPlace,
                  {Report::State, false, {}, 10},
                  {Report::Configure, false, {402, 302}, 20}},
                 {std::nullopt, std::nullopt, std::nullopt, MovedAndSized()}},
        Sequence{"OpenboxConfigureThenState",
                 {kAskNormal,
                  kAskPlace,
                  {Report::Configure, true, {402, 302}, 10},
                  {Report::State, false, {}, 20}},
                 {std::nullopt, std::nullopt, std::nullopt, MovedAndSized()}},
        // A report of the maximised state while restoring counts as normal.
        Sequence{"StillMaximizedReportedFirst",
                 {kAskNormal,
                  kAskPlace,
                  {Report::State, true, {}, 5},
                  {Report::Configure, false, {402, 302}, 10},
                  {Report::State, false, {}, 20}},
                 {std::nullopt, std::nullopt, std::nullopt, std::nullopt, MovedAndSized()}},
        Sequence{"NoWindowManagerAnswers",
                 {kAskNormal, kAskPlace, {Report::Timeout, false, {}, 1'000'000}},
                 {std::nullopt, std::nullopt, MovedAndSized()}},
        // The late configure of the old size undoes the place: the size is asked for again
        // until it holds.
        Sequence{"LateConfigureOfTheRestoreIsUndone",
                 {kAskNormal,
                  kAskPlace,
                  {Report::State, false, {}, 10},
                  {Report::Configure, false, {402, 302}, 20},
                  {Report::Configure, false, {402, 302}, 30},
                  {Report::Configure, false, kAskedClient, 40},
                  {Report::Configure, false, {402, 302}, 50}},
                 {std::nullopt, std::nullopt, std::nullopt, MovedAndSized(), SizedOnly(),
                  std::nullopt, std::nullopt}},
        // A window manager that never gives in is asked three times, not for ever.
        Sequence{"SettlingGivesUpAfterThreeTries",
                 {kAskNormal,
                  kAskPlace,
                  {Report::State, false, {}, 10},
                  {Report::Configure, false, {402, 302}, 20},
                  {Report::Configure, false, {402, 302}, 30},
                  {Report::Configure, false, {402, 302}, 40},
                  {Report::Configure, false, {402, 302}, 50},
                  {Report::Configure, false, {402, 302}, 60},
                  {Report::Configure, false, {402, 302}, 70}},
                 {std::nullopt, std::nullopt, std::nullopt, MovedAndSized(), SizedOnly(),
                  SizedOnly(), SizedOnly(), std::nullopt, std::nullopt}},
        Sequence{"SettlingEndsAfterASecond",
                 {kAskNormal,
                  kAskPlace,
                  {Report::State, false, {}, 10},
                  {Report::Configure, false, {402, 302}, 20},
                  {Report::Configure, false, {402, 302}, 1'500'000}},
                 {std::nullopt, std::nullopt, std::nullopt, MovedAndSized(), std::nullopt}},
        Sequence{"ARestoreWithoutAPlaceAsksNothing",
                 {kAskNormal,
                  {Report::State, false, {}, 10},
                  {Report::Configure, false, {402, 302}, 20},
                  {Report::Timeout, false, {}, 30}},
                 {std::nullopt, std::nullopt, std::nullopt, std::nullopt}}),
    [](const auto& info) { return info.param.name; });

TEST(WindowPlacement, WhileRestoringTheWindowIsWhereAndAsItWillBeRestored) {
  WindowPlacement placement = MaximizedWindow();
  const Box liveMaximized{0, 0, 1280, 1024};
  EXPECT_EQ(placement.Outer(liveMaximized, std::nullopt, kMaximizedFrame), liveMaximized);
  placement.StateAsked(WindowState::Normal);
  EXPECT_EQ(placement.Outer(liveMaximized, std::nullopt, kMaximizedFrame), kNormalOuter);
  EXPECT_EQ(placement.Frame(kMaximizedFrame), kNormalFrame);
  placement.PlaceAsked(kAsked, kMaximizedFrame);
  EXPECT_EQ(placement.Outer(liveMaximized, std::nullopt, kMaximizedFrame), kAsked);
  placement.RestoreTimedOut(0);
  EXPECT_EQ(placement.Frame(kMaximizedFrame), kMaximizedFrame) << "the live frame again";
}

TEST(WindowPlacement, AHiddenWindowComesBackWhereItWasOrWhereItWasMovedMeanwhile) {
  WindowPlacement placement;
  placement.Configured(Point{402, 302}, kNormalFrame, kNormalOuter, 0);
  placement.Hidden(kNormalOuter);
  EXPECT_EQ(placement.Outer(std::nullopt, std::nullopt, std::nullopt), kNormalOuter);
  const PlaceStep step = placement.Place(Box{300, 200, 0, 0}, true, false, kNormalFrame);
  EXPECT_EQ(step, (PlaceStep{Point{300, 200}, std::nullopt}));
  EXPECT_EQ(placement.Outer(std::nullopt, std::nullopt, std::nullopt),
            (Box{300, 200, kNormalOuter.width, kNormalOuter.height}));
  EXPECT_EQ(placement.Shown(), (Point{300, 200}));
  EXPECT_EQ(placement.Shown(), std::nullopt) << "only once";
}

TEST(WindowPlacement, StateReportsOfAHiddenWindowKeepTheStateItHad) {
  WindowPlacement placement = MaximizedWindow();
  placement.StateReported(true, false, false, 0);
  EXPECT_EQ(placement.State(), WindowState::Maximized);
  placement.StateReported(false, true, true, 0);
  EXPECT_EQ(placement.State(), WindowState::Minimized);
}

TEST(WindowPlacement, AnUnrealizedWindowIsTheToolkitsSizeAndTheFrame) {
  WindowPlacement placement;
  EXPECT_EQ(placement.Outer(std::nullopt, Point{303, 202}, kNormalFrame), (Box{0, 0, 307, 230}));
  // The client area is never asked to be smaller than a pixel.
  EXPECT_EQ(placement.Place(Box{0, 0, 3, 3}, false, true, kNormalFrame).clientSize, (Point{1, 1}));
}

TEST(WindowManagerHabits, KeepAboveIsDroppedOnlyOnceAnAskedActivationArrived) {
  struct Case {
    bool asked, active, now;
  };
  for (const Case c : {Case{false, false, true}, Case{false, true, true}, Case{true, false, false},
                       Case{true, true, true}})
    EXPECT_EQ(WindowManagerHabits::DropKeepAboveNow(c.asked, c.active), c.now)
        << "asked " << c.asked << ", active " << c.active;
}

}  // namespace
}  // namespace corvane::linuxwin
