#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "unit/ClientTestSupport.h"

namespace corvane::testing {
namespace {

using ClientPopWindow = ClientFixture;
using ClientResize = ClientFixture;

TEST_F(ClientPopWindow, AlreadyInFrontDoesNothingAtAll) {
  Client& c = Loaded();
  fake.foreground = fake.hwnd;
  fake.windowState = WindowState::Minimized;
  c.F_PopWindow();
  EXPECT_EQ(fake.log.Lines(), (std::vector<std::string>{"GetForegroundWindow()", "Form.hWnd()"}));
  EXPECT_EQ(fake.windowState, WindowState::Minimized);
}

TEST_F(ClientPopWindow, FromTheTrayShowsRestoresTheLastStateAndComesToFront) {
  for (WindowState last : {WindowState::Normal, WindowState::Maximized}) {
    SCOPED_TRACE(static_cast<int>(last));
    Client& c = Loaded();
    Access::lastWindowState(c) = last;
    fake.windowState = WindowState::Minimized;
    fake.visible = false;
    fake.foreground = 0x999;
    c.F_PopWindow();
    ExpectInOrder(fake.log,
                  {"Form.Show()", "SetWindowPos(4660,-1,0,0,0,0,3)",
                   "Form.SetWindowState(" + std::to_string(static_cast<int>(last)) + ")",
                   "SetForegroundWindow(4660)", "DoEvents()", "SetWindowPos(4660,-2,0,0,0,0,3)"});
    EXPECT_EQ(fake.log.Lines().back(), "SetWindowPos(4660,-2,0,0,0,0,3)");
    EXPECT_TRUE(fake.visible);
    EXPECT_EQ(fake.windowState, last);
    EXPECT_EQ(fake.foreground, fake.hwnd);
  }
}

TEST_F(ClientPopWindow, BehindOtherWindowsKeepsItsState) {
  Client& c = Loaded();
  fake.windowState = WindowState::Maximized;
  c.F_PopWindow();
  EXPECT_TRUE(fake.log.Named("Form.SetWindowState").empty());
  ExpectInOrder(fake.log,
                {"Form.Show()", "SetWindowPos(4660,-1,0,0,0,0,3)", "SetForegroundWindow(4660)",
                 "DoEvents()", "SetWindowPos(4660,-2,0,0,0,0,3)"});
}

TEST_F(ClientPopWindow, ForegroundUnreadableStillBringsTheWindowUp) {
  Client& c = Loaded();
  fake.foreground = fake.hwnd;
  fake.visible = false;
  fake.log.FailOn("GetForegroundWindow");
  c.F_PopWindow();
  EXPECT_TRUE(fake.visible);
  EXPECT_EQ(fake.log.Lines().back(), "SetWindowPos(4660,-2,0,0,0,0,3)");
}

TEST_F(ClientPopWindow, StateUnreadableRestoresTheLastState) {
  Client& c = Loaded();
  Access::lastWindowState(c) = WindowState::Maximized;
  fake.log.FailOn("Form.WindowState", 1);
  c.F_PopWindow();
  EXPECT_EQ(fake.windowState, WindowState::Maximized);
}

TEST_F(ClientPopWindow, EveryStepIsGuardedOnItsOwn) {
  for (const char* failing : {"Form.Show", "SetWindowPos", "SetForegroundWindow", "DoEvents"}) {
    SCOPED_TRACE(failing);
    Client& c = Loaded();
    fake.foreground = 0;
    fake.windowState = WindowState::Minimized;
    fake.log.FailOn(failing, 1);
    c.F_PopWindow();
    EXPECT_EQ(fake.windowState, WindowState::Normal);
    EXPECT_EQ(fake.log.Lines().back(), "SetWindowPos(4660,-2,0,0,0,0,3)");
  }
}

TEST_F(ClientPopWindow, NestedCallWhileYieldingFindsTheWindowInFront) {
  Client& c = Loaded();
  fake.visible = false;
  fake.windowState = WindowState::Minimized;
  int nested = 0;
  fake.onDoEvents = [&] {
    if (nested++ == 0) c.F_PopWindow();
  };
  c.F_PopWindow();
  EXPECT_EQ(fake.log.Named("GetForegroundWindow").size(), 2u);
  EXPECT_EQ(fake.log.Named("Form.Show").size(), 1u);
  EXPECT_EQ(fake.log.Named("SetWindowPos"),
            (std::vector<std::string>{"SetWindowPos(4660,-1,0,0,0,0,3)",
                                      "SetWindowPos(4660,-2,0,0,0,0,3)"}));
  EXPECT_EQ(fake.log.Lines().back(), "SetWindowPos(4660,-2,0,0,0,0,3)");
}

struct ResizeCase {
  const char* name;
  WindowState state;
  std::optional<Rect> clientRect;  // none: the fake's frame rule
  float wbWidth, wbHeight;
  const char* failing;  // operation made to fail, or ""
  const char* move;     // expected browser move, or "" for none
  WindowState lastState;
  // Names the case in test listings (the default prints the bytes of the object).
  friend void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }
};

class ClientResizeCases : public ClientFixture, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ClientResizeCases, BrowserFillsTheClientAreaAndTheStateIsRemembered) {
  const ResizeCase& k = GetParam();
  Client& c = Loaded();
  Access::lastWindowState(c) = WindowState::Maximized;
  if (k.lastState == WindowState::Normal) Access::lastWindowState(c) = WindowState::Minimized;
  fake.windowState = k.state;
  fake.clientRect = k.clientRect;
  fake.wbWidth = k.wbWidth;
  fake.wbHeight = k.wbHeight;
  if (*k.failing) fake.log.FailOn(k.failing);
  c.Form_Resize();
  if (*k.move) {
    EXPECT_EQ(fake.log.Named("wb.Move"), std::vector<std::string>{k.move});
  } else {
    EXPECT_TRUE(fake.log.Named("wb.Move").empty());
  }
  EXPECT_EQ(Access::lastWindowState(c), k.lastState);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientResizeCases,
    ::testing::Values(
        ResizeCase{"UnchangedClientAreaDoesNotMove", WindowState::Normal, std::nullopt, 4545.0f,
                   3030.0f, "", "", WindowState::Normal},
        ResizeCase{"NewSizeMoves", WindowState::Normal, std::nullopt, 4095.0f, 3015.0f, "",
                   "wb.Move(0,0,4545,3030)", WindowState::Normal},
        ResizeCase{"OnlyHeightDiffers", WindowState::Normal, std::nullopt, 4545.0f, 3015.0f, "",
                   "wb.Move(0,0,4545,3030)", WindowState::Normal},
        ResizeCase{"FractionalWidthCountsAsDifferent", WindowState::Normal, std::nullopt, 4545.5f,
                   3030.0f, "", "wb.Move(0,0,4545,3030)", WindowState::Normal},
        ResizeCase{"MinimisedNeitherMovesNorStores", WindowState::Minimized, std::nullopt, 4095.0f,
                   3015.0f, "", "", WindowState::Maximized},
        ResizeCase{"EmptyWidthDoesNotMove", WindowState::Normal, Rect{0, 0, 0, 200}, 4095.0f,
                   3015.0f, "", "", WindowState::Normal},
        ResizeCase{"MaximisedFillsAndStoresTwo", WindowState::Maximized, Rect{0, 0, 1280, 994},
                   4545.0f, 3030.0f, "", "wb.Move(0,0,19200,14910)", WindowState::Maximized},
        ResizeCase{"FailureWhileTestingMovesAnyway", WindowState::Normal, std::nullopt, 4545.0f,
                   3030.0f, "wb.Width", "wb.Move(0,0,4545,3030)", WindowState::Normal},
        ResizeCase{"ClientRectFailingLeavesTheBrowser", WindowState::Normal, std::nullopt, 4095.0f,
                   3015.0f, "GetClientRect", "", WindowState::Normal},
        ResizeCase{"MoveFailingStillStoresTheState", WindowState::Maximized, Rect{0, 0, 800, 600},
                   4545.0f, 3030.0f, "wb.Move", "wb.Move(0,0,12000,9000)", WindowState::Maximized},
        ResizeCase{"SizeBeyondTwipRangeIsSkipped", WindowState::Normal, Rect{0, 0, 200000000, 100},
                   4545.0f, 3030.0f, "", "", WindowState::Normal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientResize, MaximiseThenRestoreFollowsTheWindow) {
  Client& c = Loaded();
  form().SetWindowState(WindowState::Maximized);
  EXPECT_EQ(Access::lastWindowState(c), WindowState::Maximized);
  form().SetWindowState(WindowState::Minimized);
  EXPECT_EQ(Access::lastWindowState(c), WindowState::Maximized);
  form().SetWindowState(WindowState::Normal);
  EXPECT_EQ(Access::lastWindowState(c), WindowState::Normal);
}

TEST_F(ClientResize, HiddenFromMaximisedComesBackMaximised) {
  Client& c = Loaded();
  fake.locationURL = u"http://console.example/desk.php";
  form().SetWindowState(WindowState::Maximized);
  form().Unload();
  ASSERT_FALSE(fake.visible);
  fake.foreground = 0;
  c.F_PopWindow();
  EXPECT_EQ(fake.windowState, WindowState::Maximized);
  EXPECT_TRUE(fake.visible);
}

}  // namespace
}  // namespace corvane::testing
