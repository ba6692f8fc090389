#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/ClientTestSupport.h"

namespace corvane::testing {
namespace {

constexpr const char* kLogoutLine = "wb.ExecScript(try{logout('noConfirm');}catch(e){},JavaScript)";
constexpr const char16_t* kDeskPage = u"http://console.example/desk.php";

class ClientSessionEnd : public ClientFixture {
 protected:
  Client& Showing(const std::u16string& location) {
    Client& c = Loaded();
    fake.locationURL = location.empty() ? Access::url(c) : location;
    fake.documentLoaded = true;
    return c;
  }
  bool Destroyed() const { return !fake.loaded && fake.log.Find("Form.Destroyed()") != -1; }
};

TEST_F(ClientSessionEnd, SignsOutOnceWithinTheBoundThenCleansUpInOrderWithoutAsking) {
  Client& c = Showing(kDeskPage);
  c.F_SessionEnding();
  EXPECT_EQ(fake.log.Named("wb.ExecScript"), std::vector<std::string>{kLogoutLine});
  // The bound is set before the logout script is run.
  ExpectInOrder(fake.log,
                {"wb.SetScriptTimeout(2000)", kLogoutLine, "SetWindowLongA(4660,-4,own)",
                 "UnhookWindowsHookEx(81)", "Shell_NotifyIconA(2,488)", "Form.Destroyed()"});
  EXPECT_EQ(fake.scriptTimeout, Client::kSessionLogoutMs);
  EXPECT_TRUE(fake.log.Named("MsgBox").empty());
  EXPECT_TRUE(fake.log.Named("Form.Hide").empty());
  EXPECT_TRUE(Destroyed());
  EXPECT_FALSE(fake.endedNow);
  EXPECT_EQ(Access::exitMode(c), 1);
}

TEST_F(ClientSessionEnd, HiddenInTheTrayItStillSignsOutAndAtTheLoginPageItJustExits) {
  struct Case {
    bool hidden;
    bool atStart;
    bool logout;
  };
  for (const Case& k : {Case{true, false, true}, Case{false, true, false}}) {
    SCOPED_TRACE(k.hidden);
    fake.loaded = true;
    Client& c = Showing(k.atStart ? u"" : kDeskPage);
    if (k.hidden) {
      form().Unload();  // closed to the tray first
      ASSERT_FALSE(fake.visible);
      ASSERT_TRUE(fake.loaded);
    }
    fake.log.Clear();
    c.F_SessionEnding();
    EXPECT_EQ(fake.log.Named("wb.ExecScript").size(), k.logout ? 1u : 0u);
    EXPECT_NE(fake.log.Find("Shell_NotifyIconA(2,488)"), -1);
    EXPECT_TRUE(Destroyed());
    DestroyClient();
  }
}

TEST_F(ClientSessionEnd, ASecondRequestDuringTheLogoutCleansUpAndEndsAtOnce) {
  Client& c = Showing(kDeskPage);
  int inner = 0;
  fake.onExecScript = [&] {
    ++inner;
    c.F_SessionEnding();  // the session insists while the page is still signing out
  };
  c.F_SessionEnding();
  EXPECT_EQ(inner, 1) << "the logout script ran once";
  EXPECT_TRUE(fake.endedNow);
  ExpectInOrder(fake.log, {kLogoutLine, "SetWindowLongA(4660,-4,own)", "UnhookWindowsHookEx(81)",
                           "Shell_NotifyIconA(2,488)", "App.EndNow()"});
  // The clean-up ran once, before the end, not again when the outer exit went on.
  EXPECT_EQ(fake.log.Named("UnhookWindowsHookEx").size(), 1u);
  EXPECT_EQ(fake.log.Named("Shell_NotifyIconA"),
            std::vector<std::string>{"Shell_NotifyIconA(2,488)"});
}

TEST_F(ClientSessionEnd, DoesNothingWhileAnExitIsAlreadyUnderWay) {
  // Quit confirmed or the page's "exit": the exit ends the program by itself.
  for (std::int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    fake.loaded = true;
    Client& c = Showing(kDeskPage);
    int calls = 0;
    fake.onExecScript = [&] { ++calls, c.F_SessionEnding(); };
    if (mode == 1) {
      c.subMenuSys_Click(1);  // Quit, answered OK; the session ends during its logout
      EXPECT_EQ(calls, 1);
    } else {
      c.F_ExitApp(2);
      fake.log.Clear();
      c.F_SessionEnding();  // after the exit
      EXPECT_TRUE(fake.log.Lines().empty());
    }
    EXPECT_FALSE(fake.endedNow);
    EXPECT_FALSE(Access::sessionEnding(c));
    EXPECT_EQ(fake.log.Named("wb.ExecScript").size(), mode == 1 ? 1u : 0u);
    fake.onExecScript = nullptr;
    DestroyClient();
  }
}

TEST_F(ClientSessionEnd, ALogoutThatFailsOrAnUnreadableAddressStillExits) {
  Client& c = Showing(kDeskPage);
  fake.documentLoaded = false;  // the page is gone: the script call fails
  fake.log.FailOn("wb.SetScriptTimeout");
  c.F_SessionEnding();
  EXPECT_TRUE(Destroyed());
  EXPECT_NE(fake.log.Find("Shell_NotifyIconA(2,488)"), -1);
}

}  // namespace
}  // namespace corvane::testing
