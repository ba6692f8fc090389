// Balloons reaching a real notification server (dunst) on a bus of the test's own.

#include <gtest/gtest.h>

#include "TrayTestSupport.h"
#include "session/CodePage.h"
#include "shell/Shell.h"
#include "support/DeskTestSupport.h"

namespace corvane::linuxdesk {
namespace {

using namespace std::chrono_literals;
using testing::SpinUntil;
using testing::ToolOutput;

bool NotificationServerUp() {
  return testing::NameHasOwner("org.freedesktop.Notifications");
}

class Balloon : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HasDisplay() || !testing::HasSessionBus()) GTEST_SKIP() << "no desktop session";
    if (!testing::HasProgram("dunst") || !testing::HasProgram("dunstctl"))
      GTEST_SKIP() << "no dunst";
    if (NotificationServerUp()) GTEST_SKIP() << "another notification server owns the bus";
    m_dir = testing::MakeTempDir();
    m_dunst =
        std::make_unique<testing::Child>(std::vector<std::string>{"dunst", "-config", "/dev/null"});
    ASSERT_TRUE(SpinUntil(NotificationServerUp));
    m_shell = std::make_unique<DeskShell>(m_window.side, *m_icons, *m_codePage);
    m_icon.uFlags = 1 | 2 | 4;
    m_icon.hIcon = m_icons->Load(u"1").handle;
    m_icon.tip = "Tip";
    ASSERT_TRUE(m_shell->Shell_NotifyIconA(platform::NIM_ADD, m_icon.Bytes()));
  }
  void TearDown() override {
    m_shell.reset();
    m_dunst.reset();
    testing::RemoveTree(m_dir);
  }
  void ShowBalloon(const std::string& title, const std::string& text) {
    testing::Record r = m_icon;
    r.uFlags = 16;
    r.infoTitle = title;
    r.info = text;
    r.uTimeout = 10003;
    ASSERT_TRUE(m_shell->Shell_NotifyIconA(platform::NIM_MODIFY, r.Bytes()));
  }
  bool Settled() {
    return SpinUntil(
        [&] { return !m_shell->balloons()->busy() && m_shell->balloons()->lastId() != 0; });
  }
  // What dunst shows now, as "waiting displayed history" counts.
  int Shown() {
    const std::string out = ToolOutput({"dunstctl", "count", "displayed"});
    const std::string waiting = ToolOutput({"dunstctl", "count", "waiting"});
    return std::atoi(out.c_str()) + std::atoi(waiting.c_str());
  }
  std::string History() {
    testing::RunTool({"dunstctl", "close-all"});
    testing::SpinFor(200ms);
    return ToolOutput({"dunstctl", "history"});
  }

  std::string m_dir;
  testing::RecordingWindow m_window;
  std::unique_ptr<Icons> m_icons = MakeIcons();
  std::unique_ptr<platform::CodePage> m_codePage = MakeCodePage("zh_CN.UTF-8");
  std::unique_ptr<DeskShell> m_shell;
  std::unique_ptr<testing::Child> m_dunst;
  testing::Record m_icon;
};

TEST_F(Balloon, BalloonIsANotificationOfCorvaneWithTitleAndText) {
  ShowBalloon(
      "\xba\xf3\xcc\xa8\xd4\xcb\xd0\xd0"
      "Corvane",
      "Double click <b>icon</b> & more");
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(SpinUntil([&] { return Shown() == 1; }));
  const std::string history = History();
  EXPECT_NE(history.find("\"Corvane\""), std::string::npos) << history;
  EXPECT_NE(history.find("后台运行Corvane"), std::string::npos) << history;
  EXPECT_NE(history.find("Double click"), std::string::npos) << history;
  EXPECT_NE(history.find(std::to_string(m_shell->balloons()->lastId())), std::string::npos);
  // The record's time-out, 10003 ms, as dunst keeps it (in microseconds).
  EXPECT_NE(history.find("10003000"), std::string::npos) << history;
}

TEST_F(Balloon, NewBalloonReplacesThePreviousOne) {
  ShowBalloon("First", "one");
  ASSERT_TRUE(Settled());
  const std::uint32_t first = m_shell->balloons()->lastId();
  ShowBalloon("Second", "two");
  ShowBalloon("Third", "three");  // asked for while the second is still on its way
  ASSERT_TRUE(Settled());
  EXPECT_EQ(m_shell->balloons()->lastId(), first);
  testing::SpinFor(200ms);
  EXPECT_EQ(Shown(), 1);
  const std::string history = History();
  EXPECT_NE(history.find("Third"), std::string::npos) << history;
  EXPECT_EQ(history.find("First"), std::string::npos) << history;
}

TEST_F(Balloon, TipAndIconChangesShowNoBalloon) {
  testing::Record r = m_icon;
  r.uFlags = 2 | 4;
  r.info = "left over balloon text";
  r.infoTitle = "left over";
  ASSERT_TRUE(m_shell->Shell_NotifyIconA(platform::NIM_MODIFY, r.Bytes()));
  testing::SpinFor(300ms);
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(m_shell->balloons()->lastId(), 0u);
}

}  // namespace
}  // namespace corvane::linuxdesk
