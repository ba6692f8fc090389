#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/ClientTestSupport.h"

namespace corvane::testing {
namespace {

const std::vector<std::string> kResetFocus = {
    "DoEvents()", "c_btnFocus.SetEnabled(true)",  "c_btnFocus.SetFocus()",
    "DoEvents()", "c_btnFocus.SetEnabled(false)", "DoEvents()"};

using ClientMessages = ClientFixture;

TEST_F(ClientMessages, ActivationParksTheFocusOnlyForActiveAndClickActive) {
  struct Case {
    WParam wParam;
    bool resets;
  };
  const Case cases[] = {{1, true},        {2, true},        {0, false}, {3, false},
                        {0x10001, false}, {0x20002, false}, {-1, false}};
  Client& c = Loaded();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.wParam);
    fake.log.Clear();
    fake.buttonHasFocus = false;
    bool isBlock = false;
    c.m_hook_OnHookRegMessage(fake.hwnd, 6, k.wParam, 0, isBlock);
    EXPECT_FALSE(isBlock);
    if (k.resets) {
      EXPECT_EQ(fake.log.Lines(), kResetFocus);
      EXPECT_TRUE(fake.buttonHasFocus);
    } else {
      EXPECT_TRUE(fake.log.Lines().empty());
    }
    EXPECT_FALSE(fake.buttonEnabled);
  }
}

TEST_F(ClientMessages, TrayCallbackActsOnButtonReleasesOnly) {
  struct Case {
    LParam lParam;
    const char* firstLine;  // "" when nothing happens
  };
  const Case cases[] = {{512, ""},
                        {513, ""},
                        {514, "GetForegroundWindow()"},
                        {515, "GetForegroundWindow()"},
                        {516, ""},
                        {517, "Form.PopupMenu(menuSys)"},
                        {518, ""},
                        {519, ""},
                        {1026, ""}};
  Client& c = Loaded();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lParam);
    fake.log.Clear();
    fake.foreground = 0;
    bool isBlock = false;
    c.m_hook_OnHookRegMessage(fake.hwnd, 2025, 0, k.lParam, isBlock);
    EXPECT_FALSE(isBlock);
    if (*k.firstLine) {
      ASSERT_FALSE(fake.log.Lines().empty());
      EXPECT_EQ(fake.log.Lines().front(), k.firstLine);
    } else {
      EXPECT_TRUE(fake.log.Lines().empty());
    }
  }
}

TEST_F(ClientMessages, OtherMessagesDoNothing) {
  Client& c = Loaded();
  for (Msg msg : {0, 5, 7, 2024, 2026}) {
    bool isBlock = false;
    c.m_hook_OnHookRegMessage(fake.hwnd, msg, 1, 514, isBlock);
    EXPECT_FALSE(isBlock);
  }
  EXPECT_TRUE(fake.log.Lines().empty());
}

TEST_F(ClientMessages, FocusFailureEndsTheHandlingAndLeavesTheButtonEnabled) {
  Client& c = Loaded();
  fake.log.FailOn("c_btnFocus.SetFocus", 1);
  bool isBlock = false;
  c.m_hook_OnHookRegMessage(fake.hwnd, 6, 1, 0, isBlock);
  EXPECT_EQ(fake.log.Lines(), (std::vector<std::string>{"DoEvents()", "c_btnFocus.SetEnabled(true)",
                                                        "c_btnFocus.SetFocus()"}));
  EXPECT_TRUE(fake.buttonEnabled);

  fake.log.Clear();
  c.m_hook_OnHookRegMessage(fake.hwnd, 6, 2, 0, isBlock);
  EXPECT_EQ(fake.log.Lines(), kResetFocus);
  EXPECT_FALSE(fake.buttonEnabled);
}

TEST_F(ClientMessages, ResetFocusWithFalseOnlyYields) {
  Client& c = Loaded();
  Access::F_ResetFocus(c, false);
  EXPECT_EQ(fake.log.Lines(), (std::vector<std::string>{"DoEvents()", "DoEvents()"}));
}

TEST_F(ClientMessages, MenuFailureIsTrapped) {
  Client& c = Loaded();
  fake.log.FailOn("Form.PopupMenu");
  bool isBlock = false;
  EXPECT_NO_THROW(c.m_hook_OnHookRegMessage(fake.hwnd, 2025, 0, 517, isBlock));
  EXPECT_FALSE(isBlock);
}

TEST_F(ClientMessages, QuitChosenFromTheTrayMenuExitsInsideTheHandler) {
  Client& c = Loaded();
  fake.onPopupMenu = [&] { c.subMenuSys_Click(1); };
  bool isBlock = false;
  c.m_hook_OnHookRegMessage(fake.hwnd, 2025, 0, 517, isBlock);
  ExpectInOrder(fake.log, {"Form.PopupMenu(menuSys)", "MsgBox(Quit Corvane?,33,Corvane)",
                           "Form.Unload()", "Form.Destroyed()"});
  EXPECT_EQ(Access::exitMode(c), 1);
}

TEST_F(ClientMessages, TrayClickThroughTheHookedWindowBringsTheWindowUp) {
  Loaded();
  fake.visible = false;
  fake.windowState = WindowState::Minimized;
  fake.SendMessage(fake.hwnd, 2025, 0, 514);
  ExpectInOrder(fake.log,
                {"OwnWndProc(4660,2025,0,514)", "Form.Show()", "SetForegroundWindow(4660)"});
  EXPECT_TRUE(fake.visible);
}

TEST_F(ClientMessages, AWindowObjectReleasedWithoutUnloadNoLongerHearsItsHook) {
  Client& c = Loaded();
  const std::shared_ptr<hooks::ClsWndHook> hook = Access::hook(c);
  ASSERT_NE(hook, nullptr);
  DestroyClient();
  fake.log.Clear();
  // The registry still routes the window's messages to the hook object.
  fake.SendMessage(fake.hwnd, 2025, 0, 514);
  EXPECT_NE(fake.log.Find("OwnWndProc(4660,2025,0,514)"), -1);
  EXPECT_TRUE(fake.log.Named("GetForegroundWindow").empty());
}

}  // namespace
}  // namespace corvane::testing
