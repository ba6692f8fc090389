#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Failure.h"
#include "unit/ClientTestSupport.h"

namespace corvane::testing {
namespace {

constexpr const char* kLogoutLine = "wb.ExecScript(try{logout('noConfirm');}catch(e){},JavaScript)";

class ClientClose : public ClientFixture {
 protected:
  // A loaded window whose browser shows `location` (the start address when empty).
  Client& Showing(const std::u16string& location, std::int32_t exitMode = 0) {
    Client& c = Loaded();
    fake.locationURL = location.empty() ? Access::url(c) : location;
    fake.documentLoaded = true;
    Access::exitMode(c) = exitMode;
    return c;
  }
  bool Destroyed() const { return !fake.loaded && fake.log.Find("Form.Destroyed()") != -1; }
};

TEST_F(ClientClose, AtTheStartAddressEveryModeExitsAtOnce) {
  for (std::int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    fake.loaded = true;
    Client& c = Showing(u"", mode);
    form().Unload();
    EXPECT_TRUE(Destroyed());
    EXPECT_TRUE(fake.log.Named("Form.Hide").empty());
    EXPECT_TRUE(fake.log.Named("Form.SetWindowState").empty());
    EXPECT_TRUE(fake.log.Named("wb.ExecScript").empty());
    EXPECT_TRUE(fake.log.Named("MsgBox").empty());
    EXPECT_EQ(fake.log.Find("Shell_NotifyIconA(1,488)"), -1);
    EXPECT_FALSE(Access::balloonShown(c));
  }
}

TEST_F(ClientClose, AwayFromTheStartAddressModeZeroHidesToTheTray) {
  Client& c = Showing(u"http://console.example/desk.php");
  bool cancel = false;
  c.Form_Unload(cancel);
  EXPECT_TRUE(cancel);
  ExpectInOrder(fake.log, {"wb.LocationURL()", "Form.SetWindowState(1)", "Form.Hide()"});
  EXPECT_EQ(fake.windowState, WindowState::Minimized);
  EXPECT_FALSE(fake.visible);
  EXPECT_TRUE(Access::balloonShown(c));
  EXPECT_TRUE(fake.log.Named("wb.ExecScript").empty());
  EXPECT_EQ(Access::exitMode(c), 0);
}

TEST_F(ClientClose, TheBalloonIsOfferedOnTheFirstHideOnly) {
  Client& c = Showing(u"http://console.example/desk.php");
  form().Unload();
  // The balloon's title and text are strings 101 and 102.
  EXPECT_EQ(fake.log.Named("Resources.StringLanguage").size(), 2u);
  EXPECT_EQ(fake.log.Named("Shell_NotifyIconA"),
            std::vector<std::string>{"Shell_NotifyIconA(1,488)"});
  EXPECT_TRUE(fake.loaded);

  fake.log.Clear();
  form().Unload();
  EXPECT_TRUE(fake.log.Named("Resources.StringLanguage").empty());
  EXPECT_TRUE(fake.log.Named("Shell_NotifyIconA").empty());
  EXPECT_TRUE(fake.loaded);
  EXPECT_FALSE(fake.visible);
  EXPECT_TRUE(Access::balloonShown(c));
}

TEST_F(ClientClose, ABalloonThatFailsIsNotTriedAgain) {
  Client& c = Showing(u"http://console.example/desk.php");
  fake.log.FailOn("Shell_NotifyIconA");
  form().Unload();
  EXPECT_TRUE(Access::balloonShown(c));
}

TEST_F(ClientClose, HidingGoesOnPastFailingSteps) {
  Client& c = Showing(u"http://console.example/desk.php");
  fake.log.FailOn("Form.SetWindowState");
  bool cancel = false;
  c.Form_Unload(cancel);
  EXPECT_TRUE(cancel);
  EXPECT_FALSE(fake.visible);
  EXPECT_TRUE(Access::balloonShown(c));
}

TEST_F(ClientClose, LetterCaseDifferenceCountsAsAnotherAddress) {
  Client& c = Loaded();
  std::u16string upper = Access::url(c);
  for (auto& ch : upper)
    if (ch >= u'a' && ch <= u'z') ch -= 32;
  fake.locationURL = upper;
  form().Unload();
  EXPECT_TRUE(fake.loaded);
  EXPECT_FALSE(fake.visible);
}

TEST_F(ClientClose, UnreadableAddressIsHandledAsAnotherAddress) {
  struct Case {
    std::int32_t mode;
    bool exits;
    bool logout;
  };
  for (const Case& k : {Case{0, false, false}, Case{1, true, true}, Case{2, true, false}}) {
    SCOPED_TRACE(k.mode);
    fake.loaded = true;
    Showing(u"", k.mode);
    fake.log.FailOn("wb.LocationURL");
    form().Unload();
    fake.log.StopFailing("wb.LocationURL");
    EXPECT_EQ(Destroyed(), k.exits);
    EXPECT_EQ(fake.log.Named("wb.ExecScript").size(), k.logout ? 1u : 0u);
  }
}

TEST_F(ClientClose, WithoutAShownTrayIconModeZeroMinimisesInsteadOfHiding) {
  struct Case {
    bool trayShown;
    bool atStart;
    std::int32_t mode;
    bool exits, hidden, minimised, balloon, logout;
  };
  const Case cases[] = {
      // tray  start  mode  exits  hidden minimised balloon logout
      {true, false, 0, false, true, true, true, false},
      {false, false, 0, false, false, true, false, false},
      {true, false, 1, true, false, false, false, true},
      {false, false, 1, true, false, false, false, true},
      {true, false, 2, true, false, false, false, false},
      {false, false, 2, true, false, false, false, false},
      {false, true, 0, true, false, false, false, false},
      {false, true, 1, true, false, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "tray " << k.trayShown << " start " << k.atStart << " mode " << k.mode);
    fake.loaded = true;
    fake.trayRunning = k.trayShown;
    Client& c = Showing(k.atStart ? u"" : u"http://console.example/desk.php", k.mode);
    form().Unload();
    EXPECT_EQ(Destroyed(), k.exits);
    EXPECT_EQ(fake.log.Named("Form.Hide").size(), k.hidden ? 1u : 0u);
    EXPECT_EQ(fake.log.Named("Form.SetWindowState"),
              k.minimised ? std::vector<std::string>{"Form.SetWindowState(1)"}
                          : std::vector<std::string>{});
    if (!k.exits) {
      EXPECT_EQ(fake.visible, !k.hidden);
    }
    // The balloon is the only NIM_MODIFY of a close.
    EXPECT_EQ(fake.log.Find("Shell_NotifyIconA(1,488)") != -1, k.balloon);
    EXPECT_EQ(Access::balloonShown(c), k.balloon);
    EXPECT_EQ(fake.log.Named("wb.ExecScript").size(), k.logout ? 1u : 0u);
  }
}

TEST_F(ClientClose, ATrayThatAppearsLaterTakesTheWindowAtTheNextClose) {
  Client& c = Showing(u"http://console.example/desk.php");
  fake.trayRunning = false;
  form().Unload();
  EXPECT_EQ(fake.log.Named("TrayIconShown"), std::vector<std::string>{"TrayIconShown(4660,0)"});
  EXPECT_TRUE(fake.visible);
  EXPECT_EQ(fake.windowState, WindowState::Minimized);

  // Brought back by hand, then closed again once a tray runs: hidden, with the first balloon.
  fake.windowState = WindowState::Normal;
  fake.trayRunning = true;
  fake.log.Clear();
  form().Unload();
  EXPECT_FALSE(fake.visible);
  EXPECT_TRUE(fake.loaded);
  EXPECT_EQ(fake.log.Named("Shell_NotifyIconA"),
            std::vector<std::string>{"Shell_NotifyIconA(1,488)"});
  EXPECT_TRUE(Access::balloonShown(c));

  // And a tray that goes away again leaves the next close minimising, without a balloon.
  fake.visible = true;
  fake.trayRunning = false;
  fake.log.Clear();
  form().Unload();
  EXPECT_TRUE(fake.visible);
  EXPECT_TRUE(fake.log.Named("Shell_NotifyIconA").empty());
}

TEST_F(ClientClose, AnIconTheShellRefusedOrCannotReportCountsAsNoTray) {
  // Refused: NIM_ADD left no icon behind.
  Showing(u"http://console.example/desk.php");
  fake.trayIcons.clear();
  form().Unload();
  EXPECT_TRUE(fake.visible);
  EXPECT_EQ(fake.windowState, WindowState::Minimized);
  EXPECT_TRUE(fake.log.Named("Shell_NotifyIconA").empty());

  fake.trayIcons.insert({fake.hwnd, 0});
  fake.windowState = WindowState::Normal;
  fake.log.FailOn("TrayIconShown");
  bool cancel = false;
  client().Form_Unload(cancel);
  EXPECT_TRUE(cancel);
  EXPECT_TRUE(fake.visible);
  EXPECT_EQ(fake.windowState, WindowState::Minimized);
}

TEST_F(ClientClose, ModeOneRunsTheLogoutScriptOnceThenExits) {
  Showing(u"http://console.example/desk.php", 1);
  form().Unload();
  EXPECT_EQ(fake.log.Named("wb.ExecScript"), std::vector<std::string>{kLogoutLine});
  EXPECT_TRUE(Destroyed());
  EXPECT_TRUE(fake.log.Named("Form.Hide").empty());
}

TEST_F(ClientClose, ModeOneExitsEvenWhenTheLogoutScriptFails) {
  Showing(u"http://console.example/desk.php", 1);
  fake.documentLoaded = false;
  form().Unload();
  EXPECT_TRUE(Destroyed());
}

TEST_F(ClientClose, OtherModesExitWithoutTheLogoutScript) {
  for (std::int32_t mode : {2, 7, -1}) {
    SCOPED_TRACE(mode);
    fake.loaded = true;
    Showing(u"http://console.example/desk.php", mode);
    form().Unload();
    EXPECT_TRUE(Destroyed());
    EXPECT_TRUE(fake.log.Named("wb.ExecScript").empty());
  }
}

TEST_F(ClientClose, CleanUpReleasesInTheOrderOfAcquiringThenTheWindowUnloads) {
  Client& c = Showing(u"");
  // Load subclassed the window and installed the keyboard hook.
  ASSERT_NE(fake.windowProcs[fake.hwnd], fake::kOwnWndProc);
  form().Unload();
  ExpectInOrder(fake.log, {"SetWindowLongA(4660,-4,own)", "UnhookWindowsHookEx(81)",
                           "Shell_NotifyIconA(2,488)", "Form.Destroyed()"});
  EXPECT_EQ(fake.windowProcs[fake.hwnd], fake::kOwnWndProc);
  EXPECT_EQ(fake.installedHook, 0);
  ASSERT_FALSE(fake.trayRecords.empty());
  const auto& record = fake.trayRecords.back();
  EXPECT_EQ(record[12] | record[13] | record[14] | record[15], 0) << "uFlags must be 0";
  // Messages for the window no longer reach the handler.
  fake.log.Clear();
  fake.SendMessage(fake.hwnd, 2025, 0, 514);
  EXPECT_TRUE(fake.log.Named("GetForegroundWindow").empty());
  (void)c;
}

TEST_F(ClientClose, CleanUpWithoutAHookObjectStillRemovesKeyboardHookAndTrayIcon) {
  Client& c = Create();
  fake.log.Clear();
  Access::ExitCleanUp(c);
  EXPECT_TRUE(fake.log.Named("SetWindowLongA").empty());
  EXPECT_EQ(fake.log.Named("Shell_NotifyIconA"),
            std::vector<std::string>{"Shell_NotifyIconA(2,488)"});
}

TEST_F(ClientClose, ExitAppStoresTheModeAndUnloadsEveryOpenWindow) {
  Client& c = Showing(u"http://console.example/desk.php");
  c.F_ExitApp(2);
  EXPECT_EQ(Access::exitMode(c), 2);
  ExpectInOrder(fake.log, {"Forms()", "Form.Unload()", "Form.Destroyed()"});
  EXPECT_TRUE(fake.log.Named("wb.ExecScript").empty());
}

TEST_F(ClientClose, ExitAppLeavesFailuresToItsCaller) {
  Client& c = Showing(u"");
  fake.log.FailOn("Form.Unload");
  EXPECT_THROW(c.F_ExitApp(2), Failure);
  EXPECT_EQ(Access::exitMode(c), 2);
  EXPECT_NO_THROW(c.subMenuSys_Click(1));
}

TEST_F(ClientClose, TrayMenuQuitAsksAndCancelChangesNothing) {
  Client& c = Showing(u"http://console.example/desk.php");
  fake.msgBoxAnswer = platform::IDCANCEL;
  c.subMenuSys_Click(1);
  EXPECT_EQ(fake.log.Named("MsgBox"), std::vector<std::string>{"MsgBox(Quit Corvane?,33,Corvane)"});
  EXPECT_EQ(Access::exitMode(c), 0);
  EXPECT_TRUE(fake.log.Named("Form.Unload").empty());
  EXPECT_TRUE(fake.loaded);
}

TEST_F(ClientClose, TrayMenuQuitConfirmedLogsOutOnceAndExits) {
  Client& c = Showing(u"http://console.example/desk.php");
  c.subMenuSys_Click(1);
  EXPECT_EQ(Access::exitMode(c), 1);
  EXPECT_EQ(fake.log.Named("wb.ExecScript"), std::vector<std::string>{kLogoutLine});
  EXPECT_TRUE(Destroyed());
}

TEST_F(ClientClose, TrayMenuQuitConfirmedAtTheStartAddressExitsWithoutLogout) {
  Client& c = Showing(u"");
  c.subMenuSys_Click(1);
  EXPECT_EQ(Access::exitMode(c), 1);
  EXPECT_TRUE(fake.log.Named("wb.ExecScript").empty());
  EXPECT_TRUE(Destroyed());
}

TEST_F(ClientClose, TrayMenuViewBringsTheWindowUpAndOtherIndexesDoNothing) {
  Client& c = Showing(u"http://console.example/desk.php");
  c.subMenuSys_Click(0);
  ExpectInOrder(fake.log, {"GetForegroundWindow()", "Form.Show()"});
  for (std::int16_t index : {2, -1, 100}) {
    fake.log.Clear();
    c.subMenuSys_Click(index);
    EXPECT_TRUE(fake.log.Lines().empty()) << index;
  }
}

TEST_F(ClientClose, TrayMenuQuestionFailingDoesNothing) {
  Client& c = Showing(u"");
  fake.log.FailOn("MsgBox");
  EXPECT_NO_THROW(c.subMenuSys_Click(1));
  EXPECT_EQ(Access::exitMode(c), 0);
  EXPECT_TRUE(fake.loaded);
}

TEST_F(ClientClose, TerminationFreesEachLoadedModule) {
  Client& c = Create();
  fake.log.Clear();
  c.Form_Terminate();
  EXPECT_EQ(fake.log.Lines(),
            (std::vector<std::string>{"FreeLibrary(28673)", "FreeLibrary(28674)"}));
  EXPECT_EQ(Access::hShell32(c), 0x7001);
  EXPECT_EQ(Access::hExplorer(c), 0x7002);
}

TEST_F(ClientClose, TerminationSkipsZeroHandlesAndGoesOnPastFailures) {
  fake.moduleHandles.erase("shell32.dll");
  Client& c = Create();
  fake.log.Clear();
  c.Form_Terminate();
  EXPECT_EQ(fake.log.Lines(), std::vector<std::string>{"FreeLibrary(28674)"});

  Client& d = Create();
  Access::hShell32(d) = 0x7001;
  fake.log.Clear();
  fake.log.FailOn("FreeLibrary", 1);
  d.Form_Terminate();
  EXPECT_EQ(fake.log.Lines(),
            (std::vector<std::string>{"FreeLibrary(28673)", "FreeLibrary(28674)"}));
}

}  // namespace
}  // namespace corvane::testing
