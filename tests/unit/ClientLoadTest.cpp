#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StartAddress.h"
#include "unit/ClientTestSupport.h"

namespace corvane::testing {
namespace {

using ClientInit = ClientFixture;
using ClientLoad = ClientFixture;

TEST_F(ClientInit, PreparesCommonControlsAndKeepsTwoModulesLoaded) {
  Client& c = Create();
  EXPECT_EQ(fake.log.Lines(),
            (std::vector<std::string>{"InitCommonControlsEx(8,512)", "LoadLibraryA(shell32.dll)",
                                      "LoadLibraryA(explorer.exe)"}));
  EXPECT_EQ(Access::hShell32(c), 0x7001);
  EXPECT_EQ(Access::hExplorer(c), 0x7002);
}

TEST_F(ClientInit, EachStepIsGuardedAndAFailedLoadKeepsZero) {
  fake.log.FailOn("InitCommonControlsEx");
  fake.log.FailOn("LoadLibraryA", 1);
  Client& c = Create();
  EXPECT_EQ(Access::hShell32(c), 0);
  EXPECT_EQ(Access::hExplorer(c), 0x7002);

  fake.moduleHandles.erase("explorer.exe");
  Client& d = Create();
  EXPECT_EQ(Access::hShell32(d), 0x7001);
  EXPECT_EQ(Access::hExplorer(d), 0);
}

TEST_F(ClientLoad, RunsItsStepsInOrder) {
  Create();
  fake.log.Clear();
  client().Form_Load();
  const std::string url = fake::Utf8(app::DefaultLoginAddress()) + "?v=vista&ver=107";
  ExpectInOrder(fake.log,
                {"Form.SetCaption(Corvane customer service system)", "menuSys.SetCaption(System)",
                 "subMenuSys.SetCaption(0,View)", "subMenuSys.SetCaption(1,Quit)",
                 "c_btnFocus.Move(-10000,-10000)", "c_btnFocus.SetVisible(true)",
                 "LoadResIcon(ICO_TRANSPARENT)", "Form.Icon()", "c_normalIcon.SetPicture(48)",
                 "LoadResIcon(ICO_GRAY)", "c_grayIcon.SetPicture(49)", "Form.hWnd()",
                 "App.CommandLine()", "App.Version()", "wb.Navigate2(" + url + ")"});
  EXPECT_EQ(fake.log.Named("wb.Navigate2").size(), 1u);
}

TEST_F(ClientLoad, HooksTheWindowThenTheKeyboardThenAddsTheTrayIcon) {
  Create();
  fake.log.Clear();
  client().Form_Load();
  ExpectPrefixesInOrder(
      fake.log, {"c_grayIcon.SetPicture(", "SetWindowLongA(4660,-4,core)",
                 "SetWindowsHookExW(13,proc,", "Shell_NotifyIconA(0,488)", "App.CommandLine("});
  EXPECT_NE(fake.windowProcs[fake.hwnd], fake::kOwnWndProc);
  EXPECT_NE(fake.installedHook, 0);
  // Both registered messages reach the window's handler after its own procedure.
  fake.log.Clear();
  fake.SendMessage(fake.hwnd, 6, 1, 0);
  ExpectInOrder(fake.log, {"OwnWndProc(4660,6,1,0)", "c_btnFocus.SetFocus()"});
}

TEST_F(ClientLoad, LeavesTheFieldsAndControlsAsStartupDefines) {
  fake.commandLine = u"http://a.example/start";
  Client& c = Loaded();
  EXPECT_EQ(Access::lastWindowState(c), WindowState::Normal);
  EXPECT_EQ(Access::exitMode(c), 0);
  EXPECT_FALSE(Access::balloonShown(c));
  EXPECT_FALSE(Access::blinkOn(c));
  EXPECT_EQ(c.m_popHotKey, u"Z");
  EXPECT_EQ(c.m_snapshotHotKey, u"A");
  EXPECT_EQ(Access::picBlank(c), IconPicture{fake::kBlankIconHandle});
  EXPECT_EQ(fake.normalIconPicture, IconPicture{fake::kAppIconHandle});
  EXPECT_EQ(fake.grayIconPicture, IconPicture{fake::kGrayIconHandle});
  EXPECT_TRUE(fake.buttonVisible);
  EXPECT_FALSE(fake.buttonEnabled);
  EXPECT_EQ(fake.buttonLeft, -10000);
  EXPECT_EQ(fake.buttonTop, -10000);
  EXPECT_NE(Access::hook(c), nullptr);
  EXPECT_EQ(fake::Utf8(Access::url(c)), "http://a.example/start?v=vista&ver=107");
  EXPECT_EQ(fake.locationURL, Access::url(c));
}

TEST_F(ClientLoad, TextsFollowTheResourceLanguage) {
  struct Case {
    std::uint16_t language;
    std::u16string caption, menu, view, quit;
  };
  const Case cases[] = {
      {1033, u"Corvane customer service system", u"System", u"View", u"Quit"},
      {2052, u"Corvane客服系统", u"系统", u"显示", u"退出"},
      {1028, u"Corvane客服系統", u"系統", u"顯示", u"退出"},
      {3076, u"Corvane客服系統", u"系統", u"顯示", u"退出"},
      {1031, u"Corvane customer service system", u"System", u"View", u"Quit"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.language);
    fake.language = k.language;
    Loaded();
    EXPECT_EQ(fake.caption, k.caption);
    EXPECT_EQ(fake.menuCaption, k.menu);
    EXPECT_EQ(fake.menuItemCaptions[0], k.view);
    EXPECT_EQ(fake.menuItemCaptions[1], k.quit);
  }
}

// A failing step is skipped and the next one still runs; load always ends with the navigation.
TEST_F(ClientLoad, EachStepIsGuardedOnItsOwn) {
  struct Case {
    std::string failing;
    std::string nextStepLine;
  };
  const Case cases[] = {
      {"Form.SetCaption", "menuSys.SetCaption(System)"},
      {"menuSys.SetCaption", "subMenuSys.SetCaption(0,View)"},
      {"subMenuSys.SetCaption", "subMenuSys.SetCaption(1,Quit)"},
      {"c_btnFocus.Move", "c_btnFocus.SetVisible(true)"},
      {"c_btnFocus.SetVisible", "LoadResIcon(ICO_TRANSPARENT)"},
      {"LoadResIcon", "Form.Icon()"},
      {"Form.Icon", "LoadResIcon(ICO_GRAY)"},
      {"c_normalIcon.SetPicture", "LoadResIcon(ICO_GRAY)"},
      {"c_grayIcon.SetPicture", "App.CommandLine()"},
      {"Form.hWnd", "App.CommandLine()"},
      {"App.CommandLine", "App.Version()"},
      {"App.TrustedOrigins", "App.CommandLine()"},
      {"App.ConsoleAddress", "App.Version()"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.failing);
    fake.log.FailOn(k.failing);
    Create();
    fake.log.Clear();
    client().Form_Load();
    fake.log.StopFailing(k.failing);
    const std::vector<std::string> failed = fake.log.Named(k.failing);
    ASSERT_FALSE(failed.empty());
    ExpectInOrder(fake.log, {failed.front(), k.nextStepLine});
    EXPECT_EQ(fake.log.Named("wb.Navigate2").size(), 1u);
  }
}

TEST_F(ClientLoad, StringLoadingFailingSkipsOnlyTheTextSteps) {
  fake.log.FailOn("Resources.StringLanguage");
  Client& c = Loaded();
  EXPECT_EQ(fake.caption, u"");
  EXPECT_EQ(fake.menuCaption, u"System");
  EXPECT_EQ(fake.menuItemCaptions[1], u"Exit");
  EXPECT_EQ(fake.buttonLeft, -10000);
  EXPECT_EQ(c.m_popHotKey, u"Z");
  EXPECT_FALSE(Access::url(c).empty());
}

TEST_F(ClientLoad, IconStepsFailingLeaveTheirFieldsEmpty) {
  fake.log.FailOn("LoadResIcon");
  Client& c = Loaded();
  EXPECT_EQ(Access::picBlank(c), std::nullopt);
  EXPECT_EQ(fake.normalIconPicture, IconPicture{fake::kAppIconHandle});
  EXPECT_EQ(fake.grayIconPicture, std::nullopt);
  EXPECT_NE(Access::hook(c), nullptr);
}

TEST_F(ClientLoad, VersionUnreadableOpensTheBaseAddress) {
  fake.commandLine = u"http://a.example/x";
  fake.log.FailOn("App.Version");
  Client& c = Loaded();
  EXPECT_EQ(Access::url(c), u"http://a.example/x");
  EXPECT_EQ(fake.locationURL, u"http://a.example/x");
}

TEST_F(ClientLoad, CommandLineUnreadableOpensTheLoginPage) {
  fake.commandLine = u"http://a.example/x";
  fake.log.FailOn("App.CommandLine");
  Client& c = Loaded();
  EXPECT_EQ(Access::url(c), app::DefaultLoginAddress() + u"?v=vista&ver=107");
}

TEST_F(ClientLoad, NavigationFailingKeepsTheComposedAddress) {
  fake.log.FailOn("wb.Navigate2");
  Client& c = Loaded();
  EXPECT_EQ(Access::url(c), app::DefaultLoginAddress() + u"?v=vista&ver=107");
  EXPECT_EQ(c.m_snapshotHotKey, u"A");
}

}  // namespace
}  // namespace corvane::testing
