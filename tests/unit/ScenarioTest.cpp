// Whole flows across the window, the page bridge, the tray, the hooks and the keyboard, driven
// the way the platform delivers them: navigations, window messages, timer ticks and key events.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "hooks/WndHookManager.h"
#include "hooks/WndHookManagerForTests.h"
#include "unit/ClientTestSupport.h"
#include "unit/TrayTestSupport.h"

namespace corvane::testing {
namespace {

using tray::testing::BytesAt;
using tray::testing::Int32At;
using tray::testing::SingleByteField;

constexpr Handle kOtherWindow = 0x4321;
constexpr std::u16string_view kDesk = u"http://console.corvane.example/desk.php";
constexpr const char* kLogoutLine = "wb.ExecScript(try{logout('noConfirm');}catch(e){},JavaScript)";

class Scenario : public ClientFixture {
 protected:
  // Loads the window with the browser's events on, so the start navigation passes through the
  // command channel, then lets the page move on to the desk.
  Client& Running() {
    fake.raiseNavigationEvents = true;
    Client& c = Loaded();
    // The start address is no command and no drive path: the browser opens it.
    EXPECT_EQ(fake.locationURL, Access::url(c));
    fake.locationURL = kDesk;
    return c;
  }
  // A navigation of the page to the desk address followed by `tail`; returns the Cancel flag.
  bool Page(std::u16string_view tail) {
    return fake.Navigate(std::u16string(kDesk) + std::u16string(tail));
  }
  // The tray icon each tick shows, or 0 for a tick that left the tray alone.
  std::int32_t Tick() {
    const std::size_t before = fake.trayRecords.size();
    client().c_flashTaskBar_Timer();
    return fake.trayRecords.size() == before ? 0 : Int32At(fake.trayRecords.back(), 20);
  }
  void PressHotKey(std::uint32_t letter) {
    fake.SendKey(160, platform::WM_KEYDOWN);
    fake.SendKey(164, platform::WM_SYSKEYDOWN);
    fake.SendKey(letter, platform::WM_SYSKEYDOWN);
    fake.SendKey(letter, platform::WM_SYSKEYUP);
    fake.SendKey(164, platform::WM_KEYUP);
    fake.SendKey(160, platform::WM_KEYUP);
  }
  bool Exited() const { return !fake.loaded && fake.log.Find("Form.Destroyed()") != -1; }
};

TEST_F(Scenario, FlashingWhileHiddenStopsAtTheTickAfterATrayClickBroughtTheWindowUp) {
  Client& c = Running();
  // The tray was added after the caption was set, so its first tip is the caption.
  ASSERT_FALSE(fake.trayRecords.empty());
  EXPECT_EQ(fake.trayMessages.front(), platform::NIM_ADD);
  EXPECT_EQ(BytesAt(fake.trayRecords.front(), 24, 128),
            SingleByteField("Corvane customer service system", 128));
  EXPECT_EQ(Int32At(fake.trayRecords.front(), 20), fake::kAppIconHandle);

  // Closed from the frame away from the start address: hidden to the tray, with the balloon.
  form().SetWindowState(WindowState::Maximized);
  form().Unload();
  ASSERT_TRUE(fake.loaded);
  ASSERT_FALSE(fake.visible);
  EXPECT_EQ(Int32At(fake.trayRecords.back(), 12), 16);
  EXPECT_EQ(BytesAt(fake.trayRecords.back(), 420, 25), "Run Corvane on background");
  fake.foreground = kOtherWindow;

  EXPECT_TRUE(Page(u"[CMD]flashicon"));
  EXPECT_TRUE(fake.flashEnabled);
  EXPECT_EQ(Tick(), fake::kBlankIconHandle);
  EXPECT_EQ(Tick(), fake::kAppIconHandle);
  EXPECT_EQ(Tick(), fake::kBlankIconHandle);

  // The agent clicks the tray icon; the window's own procedure sees the message first.
  fake.ownWndProcResult = 55;
  fake.log.Clear();
  EXPECT_EQ(fake.SendMessage(fake.hwnd, 2025, 0, 514), 55);
  ExpectInOrder(fake.log, {"OwnWndProc(4660,2025,0,514)", "Form.Show()", "Form.SetWindowState(2)",
                           "SetForegroundWindow(4660)", "SetWindowPos(4660,-2,0,0,0,0,3)"});
  EXPECT_TRUE(fake.visible);
  EXPECT_EQ(fake.windowState, WindowState::Maximized);
  EXPECT_EQ(fake.foreground, fake.hwnd);

  EXPECT_EQ(Tick(), fake::kAppIconHandle);
  EXPECT_FALSE(fake.flashEnabled);
  EXPECT_FALSE(Access::blinkOn(c));
  EXPECT_TRUE(fake.log.Named("FlashWindow").empty());
}

TEST_F(Scenario, QuitFromTheTrayMenuInsideTheHookEventLogsOutReleasesAllAndExits) {
  Client& c = Running();
  fake.onPopupMenu = [&] { c.subMenuSys_Click(1); };
  fake.msgBoxAnswer = platform::IDOK;
  fake.ownWndProcResult = 9;
  fake.log.Clear();

  // The clean-up removes the subclass while the hook is still raising this message's event.
  EXPECT_EQ(fake.SendMessage(fake.hwnd, 2025, 0, 517), 9);
  ExpectInOrder(fake.log, {"OwnWndProc(4660,2025,0,517)", "Form.PopupMenu(menuSys)",
                           "MsgBox(Quit Corvane?,33,Corvane)", "Form.Unload()", kLogoutLine,
                           "SetWindowLongA(4660,-4,own)", "UnhookWindowsHookEx(81)",
                           "Shell_NotifyIconA(2,488)", "Form.Destroyed()"});
  EXPECT_EQ(fake.log.Named("wb.ExecScript").size(), 1u);
  EXPECT_TRUE(Exited());
  EXPECT_EQ(Access::exitMode(c), 1);
  EXPECT_EQ(fake.windowProcs[fake.hwnd], fake::kOwnWndProc);
  EXPECT_EQ(hooks::WndHookManager::Count(), 0u);
  EXPECT_EQ(fake.installedHook, 0);

  // Nothing of the window is reached any more: not by its messages, not by the keyboard.
  fake.log.Clear();
  fake.SendMessage(fake.hwnd, 2025, 0, 517);
  fake.SendMessage(fake.hwnd, 6, 1, 0);
  EXPECT_EQ(fake.log.Lines(),
            (std::vector<std::string>{"OwnWndProc(4660,2025,0,517)", "OwnWndProc(4660,6,1,0)"}));
}

struct CloseCase {
  const char* name;
  bool atStartAddress;
  std::int32_t mode;
  bool exits;
  bool logout;
  // Names the case in test listings (the default prints the bytes of the object).
  friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class CloseFromTheFrame : public Scenario, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseFromTheFrame, FollowsTheAddressShownAndTheExitMode) {
  const CloseCase& k = GetParam();
  Client& c = Running();
  if (k.atStartAddress) fake.locationURL = Access::url(c);
  Access::exitMode(c) = k.mode;
  form().Unload();
  EXPECT_EQ(Exited(), k.exits);
  EXPECT_EQ(fake.log.Find(kLogoutLine) != -1, k.logout);
  // Exiting takes the tray icon, the subclass and the keyboard hook away; hiding leaves them.
  EXPECT_EQ(fake.trayMessages.back() == platform::NIM_DELETE, k.exits);
  EXPECT_EQ(fake.windowProcs[fake.hwnd] == fake::kOwnWndProc, k.exits);
  EXPECT_EQ(fake.installedHook == 0, k.exits);
  EXPECT_EQ(fake.visible, false);
}

INSTANTIATE_TEST_SUITE_P(Modes, CloseFromTheFrame,
                         ::testing::Values(CloseCase{"StartAddressNoExitRequested", true, 0, true,
                                                     false},
                                           CloseCase{"StartAddressTrayQuit", true, 1, true, false},
                                           CloseCase{"AwayNoExitRequested", false, 0, false, false},
                                           CloseCase{"AwayTrayQuit", false, 1, true, true},
                                           CloseCase{"AwayPageExit", false, 2, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scenario, PageCommandsCloseAndExitInsideTheirNavigation) {
  // "close" while the start page is still shown exits at once.
  Client& c = Running();
  fake.locationURL = Access::url(c);
  EXPECT_TRUE(Page(u"[CMD]close"));
  EXPECT_TRUE(Exited());
  EXPECT_EQ(fake.log.Find(kLogoutLine), -1);

  // "exit" from another page exits without the logout script.
  fake.loaded = true;
  Client& d = Running();
  EXPECT_TRUE(Page(u"[CMD]exit"));
  EXPECT_TRUE(Exited());
  EXPECT_EQ(Access::exitMode(d), 2);
  EXPECT_EQ(fake.log.Find(kLogoutLine), -1);
  EXPECT_EQ(fake.trayMessages.back(), platform::NIM_DELETE);
}

TEST_F(Scenario, HotKeysBringTheWindowBackFromTheTrayAndAskThePageForACapture) {
  Running();
  form().Unload();
  ASSERT_FALSE(fake.visible);
  fake.foreground = kOtherWindow;
  fake.documentLoaded = true;

  PressHotKey('Z');
  EXPECT_TRUE(fake.visible);
  EXPECT_EQ(fake.windowState, WindowState::Normal);
  PressHotKey('A');
  EXPECT_EQ(fake.scripts,
            std::vector<std::u16string>{u"try{setTimeout('insert_snapshot2()',1);}catch(e){}"});
  // Every key event went on to the next hook.
  EXPECT_EQ(fake.log.Named("CallNextHookEx").size(), 12u);

  // The page moves the pop-up key; the old letter does nothing any more.
  EXPECT_TRUE(Page(u"[CMD]hotkey,Q,A"));
  form().Unload();
  fake.foreground = kOtherWindow;
  PressHotKey('Z');
  EXPECT_FALSE(fake.visible);
  PressHotKey('Q');
  EXPECT_TRUE(fake.visible);
}

TEST_F(Scenario, AQuitHandledWhileTheWindowComesUpLeavesNothingBehind) {
  Client& c = Running();
  form().Unload();
  fake.foreground = kOtherWindow;
  fake.onPopupMenu = [&] { c.subMenuSys_Click(1); };
  // While the left click brings the window up, a pending right click opens the menu: Quit.
  bool pending = true;
  fake.onDoEvents = [&] {
    if (std::exchange(pending, false)) fake.SendMessage(fake.hwnd, 2025, 0, 517);
  };
  fake.SendMessage(fake.hwnd, 2025, 0, 514);
  EXPECT_TRUE(Exited());
  EXPECT_NE(fake.log.Find(kLogoutLine), -1);
  EXPECT_EQ(fake.log.Lines().back(), "SetWindowPos(4660,-2,0,0,0,0,3)");
  EXPECT_EQ(fake.windowProcs[fake.hwnd], fake::kOwnWndProc);
  EXPECT_EQ(fake.installedHook, 0);
  EXPECT_EQ(fake.trayMessages.back(), platform::NIM_DELETE);
}

TEST_F(Scenario, ADriveStartAddressIsNeverShownSoClosingHidesToTheTray) {
  fake.commandLine = u"C:\\pages\\x.htm";
  fake.raiseNavigationEvents = true;
  Client& c = Loaded();
  EXPECT_EQ(Access::url(c), u"C:\\pages\\x.htm?v=vista&ver=107");
  EXPECT_EQ(fake.locationURL, u"");
  form().Unload();
  EXPECT_TRUE(fake.loaded);
  EXPECT_FALSE(fake.visible);
}

}  // namespace
}  // namespace corvane::testing
