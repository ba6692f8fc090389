// The XEmbed fallback in a real XEmbed tray (trayer), on a bus without a watcher.

#include <gtest/gtest.h>

#include "DeskTestSupport.h"
#include "TrayTestSupport.h"
#include "desk/Shell.h"

namespace corvane::linuxdesk {
namespace {

using namespace std::chrono_literals;
using testing::SpinUntil;

class XEmbedTray : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HasDisplay()) GTEST_SKIP() << "no X display";
    if (!testing::HasProgram("trayer") || !testing::HasProgram("xdotool"))
      GTEST_SKIP() << "no trayer or xdotool";
    StartTray();
    m_shell = std::make_unique<DeskShell>(m_window.side, *m_icons, *m_codePage);
  }
  void TearDown() override {
    m_shell.reset();
    m_tray.reset();
  }
  void StartTray() {
    m_tray = std::make_unique<testing::Child>(std::vector<std::string>{
        "trayer", "--edge", "top", "--align", "left", "--widthtype", "request", "--height", "32",
        "--SetDockType", "false", "--SetPartialStrut", "false", "--transparent", "false"});
  }
  XEmbedIcon* Icon() { return m_shell->tray()->FallbackOf({0x4242, 0}); }

  testing::RecordingWindow m_window;
  std::unique_ptr<Icons> m_icons = MakeIcons();
  std::unique_ptr<platform::CodePage> m_codePage = MakeCodePage("C");
  std::unique_ptr<DeskShell> m_shell;
  std::unique_ptr<testing::Child> m_tray;
};

TEST_F(XEmbedTray, WithoutWatcherTheIconIsEmbeddedAndClicksBecomeMouseMessages) {
  testing::Record r;
  r.uFlags = 1 | 2 | 4;
  r.hIcon = m_icons->Load(u"1").handle;
  r.tip = "Tip";
  ASSERT_TRUE(m_shell->Shell_NotifyIconA(platform::NIM_ADD, r.Bytes()));
  ASSERT_NE(Icon(), nullptr);
  EXPECT_EQ(m_shell->tray()->ItemOf({0x4242, 0}) == nullptr, !testing::HasSessionBus());
  ASSERT_TRUE(SpinUntil([&] { return Icon()->IsEmbedded(); }, 10s));
  int x = 0, y = 0, w = 0, h = 0;
  // Until the tray has laid the icon out its place can still read -1, -1.
  ASSERT_TRUE(SpinUntil([&] { return Icon()->Geometry(x, y, w, h) && w > 0 && x >= 0 && y >= 0; }));
  // Onto the icon, where it is now, from elsewhere: --sync waits for a motion, and an earlier
  // run on this display may have left the pointer right there.
  auto pointAtIcon = [&] {
    if (!Icon()->Geometry(x, y, w, h)) return false;
    const std::string cx = std::to_string(x + w / 2), cy = std::to_string(y + h / 2);
    return testing::RunTool({"xdotool", "mousemove", "0", "0"}) == 0 &&
           testing::RunTool({"xdotool", "mousemove", "--sync", cx, cy}) == 0;
  };
  ASSERT_TRUE(pointAtIcon());
  testing::SpinFor(100ms);
  ASSERT_EQ(testing::RunTool({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(SpinUntil([&] { return m_window.messages.size() >= 2; }));
  // Past the double-click time, and back on the icon in case another suite moved the pointer.
  testing::SpinFor(500ms);
  ASSERT_TRUE(pointAtIcon());
  testing::SpinFor(100ms);
  ASSERT_EQ(testing::RunTool({"xdotool", "click", "3"}), 0);
  ASSERT_TRUE(SpinUntil([&] { return m_window.messages.size() >= 4; }));
  std::vector<LParam> mouse;
  for (const auto& m : m_window.messages) {
    EXPECT_EQ(m.msg, 2025);
    EXPECT_EQ(m.hWnd, 0x4242);
    mouse.push_back(m.lParam);
  }
  EXPECT_EQ(mouse, (std::vector<LParam>{513, 514, 516, 517}));
  EXPECT_EQ(m_window.messages[3].anchorX, x + w / 2);  // the menu opens where the click was
  EXPECT_EQ(m_window.messages[3].anchorY, y + h / 2);

  ASSERT_TRUE(m_shell->Shell_NotifyIconA(platform::NIM_DELETE, r.Bytes()));
  EXPECT_EQ(Icon(), nullptr);
}

TEST_F(XEmbedTray, TheIconCountsAsShownWhileATrayHasItDocked) {
  m_tray.reset();  // the icon comes first here, the tray later
  ASSERT_TRUE(SpinUntil([] { return !testing::HasXEmbedTray(); }));
  testing::Record r;
  r.uFlags = 1 | 2 | 4;
  r.hIcon = m_icons->Load(u"1").handle;
  auto shown = [&] { return m_shell->TrayIconShown(0x4242, 0); };
  ASSERT_TRUE(m_shell->Shell_NotifyIconA(platform::NIM_ADD, r.Bytes()));
  ASSERT_NE(Icon(), nullptr);
  testing::SpinFor(300ms);
  EXPECT_FALSE(shown());

  StartTray();
  EXPECT_TRUE(SpinUntil(shown, 10s));
  m_tray.reset();
  EXPECT_TRUE(SpinUntil([&] { return !shown(); }));
}

TEST(XEmbedIconMessages, ButtonsAndClicksMapToWindowsMouseMessages) {
  const struct {
    int button, clicks;
    Msg message;
  } cases[] = {{1, 1, 513}, {1, 0, 514}, {1, 2, 515}, {3, 1, 516}, {3, 0, 517}, {3, 2, 518},
               {2, 1, 519}, {2, 0, 520}, {2, 2, 521}, {4, 1, 0},   {1, 3, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(XEmbedIcon::ButtonMessage(c.button, c.clicks), c.message) << c.button << c.clicks;
}

}  // namespace
}  // namespace corvane::linuxdesk
