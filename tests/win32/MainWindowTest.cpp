// The main window and its controls: timers, the unload decision, show, hide, state and geometry
// in twips, the focus button.

#include <gtest/gtest.h>

#include "base/Failure.h"
// The backend's headers bring the Windows headers, after every core header.
#include "WindowBackend.h"
#include "WindowTestSupport.h"

namespace corvane::win32 {
namespace {

using testing::BackendTest;
using testing::PumpUntil;

TEST_F(BackendTest, TimerTicksThroughTheWindowAndStopsWhenDisabled) {
  WindowTimer timer(*window, relay, 1, &platform::FormEvents::c_timeout_Timer, 40, true);
  EXPECT_TRUE(PumpUntil([&] { return events.timeoutTicks >= 3; }));
  timer.SetEnabled(false);
  PumpUntil([] { return false; }, 50);  // a tick already queued may still arrive
  const int ticks = events.timeoutTicks;
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(events.timeoutTicks, ticks);
}

// The flash timer is enabled again by every "flashicon"; a page that sends it more often than
// the interval must still see it tick. Interval 0 keeps an enabled timer silent.
TEST_F(BackendTest, ReEnablingKeepsTheRunningPeriodAndIntervalZeroNeverTicks) {
  WindowTimer timer(*window, relay, 2, &platform::FormEvents::c_flashTaskBar_Timer, 250, true);
  for (int i = 0; i < 15; ++i) {
    PumpUntil([] { return false; }, 40);
    timer.SetEnabled(true);
  }
  EXPECT_GE(events.flashTicks, 1) << "600 ms of re-enabling every 40 ms at a 250 ms period";

  timer.SetInterval(0);
  PumpUntil([] { return false; }, 50);  // a tick already queued may still arrive
  const int ticks = events.flashTicks;
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(events.flashTicks, ticks);
  EXPECT_TRUE(timer.Enabled());

  EXPECT_THROW(timer.SetInterval(65536), Failure);
  EXPECT_EQ(timer.Interval(), 0) << "a refused interval leaves the timer as it was";
  timer.SetInterval(40);  // an enabled timer starts with the new interval
  EXPECT_TRUE(PumpUntil([&] { return events.flashTicks > ticks; }, 2000));
}

TEST_F(BackendTest, CloseRequestPassesTheUnloadDecision) {
  window->Show();
  events.cancelUnload = true;
  ::SendMessageW(window->Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(events.unloads, 1);
  EXPECT_TRUE(window->Loaded());
  EXPECT_TRUE(window->Visible()) << "a cancelled unload keeps the window";

  events.cancelUnload = false;
  ::SendMessageW(window->Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(events.unloads, 2);
  EXPECT_FALSE(window->Loaded());
  EXPECT_TRUE(PumpUntil([&] { return window->Destroyed(); }));
}

// Windows asks first and may still call the end off; only a session that really ends signs the
// agent out, inside the message, before Windows may end the process.
TEST_F(BackendTest, TheSessionsEndRunsTheSessionEndingOnceItReallyEnds) {
  int endings = 0;
  window->SetOnSessionEnding([&] { ++endings; });
  window->Show();
  EXPECT_EQ(::SendMessageW(window->Window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  EXPECT_EQ(endings, 0) << "the query alone signs nobody out";
  EXPECT_EQ(::SendMessageW(window->Window(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF), 0);
  EXPECT_EQ(endings, 0) << "the end was called off";
  EXPECT_TRUE(window->Loaded());
  EXPECT_EQ(::SendMessageW(window->Window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF), 0);
  EXPECT_EQ(endings, 1);
  EXPECT_EQ(events.unloads, 0) << "what follows is the core's decision";
}

TEST_F(BackendTest, ShowHideStateAndMoveInTwips) {
  window->SetCaption(u"Corvane客服系统");
  EXPECT_EQ(window->Caption(), u"Corvane客服系统");
  wchar_t text[64] = {};
  ::GetWindowTextW(window->Window(), text, 64);
  EXPECT_EQ(Utf16(text), u"Corvane客服系统") << "the caption keeps what the code page lacks";

  EXPECT_FALSE(window->Visible());
  window->Show();
  EXPECT_TRUE(window->Visible());
  EXPECT_GE(events.resizes, 1) << "the first show is a resize";
  RECT client{};
  ::GetClientRect(window->Window(), &client);
  EXPECT_EQ(client.right, 303);
  EXPECT_EQ(client.bottom, 202);

  window->Move(1500, 1200, 6000, 4500);
  EXPECT_EQ(window->Left(), 1500);
  EXPECT_EQ(window->Top(), 1200);
  EXPECT_EQ(window->Width(), 6000);
  EXPECT_EQ(window->Height(), 4500);

  window->SetWindowState(WindowState::Minimized);
  EXPECT_EQ(window->GetWindowState(), WindowState::Minimized);
  EXPECT_TRUE(window->Visible()) << "a minimised window is still shown";
  window->SetWindowState(WindowState::Normal);
  EXPECT_EQ(window->GetWindowState(), WindowState::Normal);
  window->Hide();
  EXPECT_FALSE(window->Visible());
}

TEST_F(BackendTest, FocusButtonRefusesTheFocusWhileDisabled) {
  window->Show();
  FocusButton button(*window, 615, 375, false, false);
  button.Move(-10000, -10000);
  button.SetVisible(true);
  RECT place{};
  ::GetWindowRect(button.Button(), &place);
  POINT corner{place.left, place.top};
  ::ScreenToClient(window->Window(), &corner);
  EXPECT_EQ(corner.x, -667);
  EXPECT_EQ(place.right - place.left, 41);
  EXPECT_THROW(button.SetFocus(), Failure);
  button.SetEnabled(true);
  EXPECT_NO_THROW(button.SetFocus());
}

}  // namespace
}  // namespace corvane::win32
