// The tray icon as a StatusNotifierItem, seen from a panel (tests/tools/sni_host.py). Each
// test gets a bus of its own from ctest (dbus-run-session).

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>

#include "TrayTestSupport.h"
#include "session/CodePage.h"
#include "shell/Shell.h"
#include "support/DeskTestSupport.h"

namespace corvane::linuxdesk {
namespace {

using namespace std::chrono_literals;
using testing::NameHasOwner;
using testing::Record;
using testing::SpinUntil;

constexpr std::int32_t kAllFlags = 1 | 2 | 4;

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

class TrayBase : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HasSessionBus()) GTEST_SKIP() << "no session bus";
    if (NameHasOwner("org.kde.StatusNotifierWatcher"))
      GTEST_SKIP() << "a watcher of the desktop owns the bus; run under dbus-run-session";
    m_dir = testing::MakeTempDir();
    m_state = m_dir + "/state.json";
    m_shell = std::make_unique<DeskShell>(m_window.side, *m_icons, *m_codePage);
  }
  void TearDown() override {
    m_shell.reset();
    m_host.reset();
    testing::RemoveTree(m_dir);
  }
  // A watcher that is its own host, as a panel is; or, with `ownHost` false, a watcher alone.
  // `drop` is the host's rule for items it cannot draw (sni_host.py's --drop).
  bool StartHost(bool ownHost = true, const std::string& drop = "never") {
    std::vector<std::string> argv{"/usr/bin/python3",
                                  CORVANE_SNI_HOST,
                                  "serve",
                                  "--state",
                                  m_state,
                                  "--timeout",
                                  "120",
                                  "--drop",
                                  drop};
    if (!ownHost) argv.push_back("--no-host");
    std::remove(m_state.c_str());
    m_host = std::make_unique<testing::Child>(argv);
    return SpinUntil([&] { return !testing::ReadFile(m_state).empty(); });
  }
  bool Notify(std::uint32_t message, const Record& r) {
    const auto bytes = r.Bytes();
    return m_shell->Shell_NotifyIconA(message, bytes);
  }
  // Waits until the panel's view of the items contains `text`.
  bool StateHas(const std::string& text) {
    return SpinUntil([&] { return testing::ReadFile(m_state).find(text) != std::string::npos; });
  }
  bool StateLacks(const std::string& text) {
    return SpinUntil([&] { return testing::ReadFile(m_state).find(text) == std::string::npos; });
  }
  std::string IconHash() {
    std::smatch m;
    const std::string state = testing::ReadFile(m_state);
    return std::regex_search(state, m, std::regex("\"sha256\": \"([0-9a-f]+)\"")) ? m[1].str() : "";
  }
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/python3", CORVANE_SNI_HOST});
    return testing::RunTool(args);
  }
  std::string Output(std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/python3", CORVANE_SNI_HOST});
    return testing::ToolOutput(args);
  }
  // How many of `signal` the panel has seen; -1 before it said.
  int SignalsSeen(const std::string& signal) {
    std::smatch m;
    const std::string state = testing::ReadFile(m_state);
    return std::regex_search(state, m, std::regex("\"" + signal + "\": ([0-9]+)"))
               ? std::stoi(m[1].str())
               : -1;
  }
  std::int32_t Handle(std::u16string_view name) { return m_icons->Load(name).handle; }

  std::string m_dir, m_state;
  testing::RecordingWindow m_window;
  std::unique_ptr<Icons> m_icons = MakeIcons();
  std::unique_ptr<platform::CodePage> m_codePage = MakeCodePage("zh_CN.UTF-8");
  std::unique_ptr<DeskShell> m_shell;
  std::unique_ptr<testing::Child> m_host;
};

class StatusNotifierTray : public TrayBase {
 protected:
  void SetUp() override {
    TrayBase::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(StartHost());
  }
  Record Added() {
    Record r;
    r.uFlags = kAllFlags;
    r.hIcon = Handle(u"1");
    r.tip = "Corvane\xbf\xcd\xb7\xfe\xcf\xb5\xcd\xb3";  // "Corvane客服系统" in GBK
    return r;
  }
};

TEST_F(StatusNotifierTray, AddedIconIsAnItemWithTipAndPicture) {
  ASSERT_TRUE(Notify(platform::NIM_ADD, Added()));
  ASSERT_TRUE(StateHas("\"Title\": \"Corvane\\u5ba2\\u670d\\u7cfb\\u7edf\""));
  const std::string state = testing::ReadFile(m_state);
  EXPECT_NE(state.find("\"ToolTip\": {\"description\": \"\", \"title\": \"Corvane\\u5ba2"),
            std::string::npos);
  EXPECT_NE(state.find("\"Id\": \"corvane\""), std::string::npos);
  EXPECT_NE(state.find("\"ItemIsMenu\": false"), std::string::npos);
  EXPECT_NE(state.find("\"Status\": \"Active\""), std::string::npos);
  EXPECT_NE(state.find("\"height\": 16"), std::string::npos);
  EXPECT_NE(state.find("\"width\": 16"), std::string::npos);
  EXPECT_EQ(state.find("\"opaque\": 0"), std::string::npos);
  EXPECT_NE(state.find("org.kde.StatusNotifierItem-"), std::string::npos);
  EXPECT_EQ(m_shell->tray()->FallbackOf({0x4242, 0}), nullptr);
}

TEST_F(StatusNotifierTray, ModifiedTipAndIconReachThePanel) {
  ASSERT_TRUE(Notify(platform::NIM_ADD, Added()));
  ASSERT_TRUE(StateHas("\"width\": 16"));
  const std::string normal = IconHash();
  Record tip;
  tip.uFlags = 4;
  tip.tip = "New tip";
  tip.hIcon = 999;  // not taken: NIF_ICON is not set
  ASSERT_TRUE(Notify(platform::NIM_MODIFY, tip));
  ASSERT_TRUE(StateHas("\"Title\": \"New tip\""));
  EXPECT_EQ(IconHash(), normal);

  Record gray;
  gray.uFlags = 2;
  gray.hIcon = Handle(u"ICO_GRAY");
  ASSERT_TRUE(Notify(platform::NIM_MODIFY, gray));
  ASSERT_TRUE(SpinUntil([&] { return IconHash() != normal && !IconHash().empty(); }));
  EXPECT_NE(testing::ReadFile(m_state).find("\"Title\": \"New tip\""), std::string::npos);

  Record blank;
  blank.uFlags = 2;
  blank.hIcon = Handle(u"ICO_TRANSPARENT");
  ASSERT_TRUE(Notify(platform::NIM_MODIFY, blank));
  ASSERT_TRUE(StateHas("\"opaque\": 0"));
  EXPECT_NE(testing::ReadFile(m_state).find("\"width\": 32"), std::string::npos);
}

TEST_F(StatusNotifierTray, ActivateAndContextMenuReachTheWindowAsButtonReleases) {
  ASSERT_TRUE(Notify(platform::NIM_ADD, Added()));
  ASSERT_TRUE(StateHas("\"Id\": \"corvane\""));
  ASSERT_EQ(Run({"activate", "5", "6"}), 0);
  ASSERT_TRUE(SpinUntil([&] { return m_window.messages.size() >= 1; }));
  ASSERT_EQ(Run({"context-menu", "300", "40"}), 0);
  ASSERT_TRUE(SpinUntil([&] { return m_window.messages.size() >= 2; }));
  ASSERT_EQ(m_window.messages.size(), 2u);
  const auto& left = m_window.messages[0];
  EXPECT_EQ(left.hWnd, 0x4242);
  EXPECT_EQ(left.msg, 2025);
  EXPECT_EQ(left.wParam, 0);
  EXPECT_EQ(left.lParam, 514);
  const auto& right = m_window.messages[1];
  EXPECT_EQ(right.msg, 2025);
  EXPECT_EQ(right.lParam, 517);
  EXPECT_EQ(right.anchorX, 300);  // the anchor is set before the message arrives
  EXPECT_EQ(right.anchorY, 40);
}

TEST_F(StatusNotifierTray, CallbackMessageAndIdComeFromTheRecord) {
  Record r = Added();
  r.uID = 7;
  r.uCallbackMessage = 1234;
  ASSERT_TRUE(Notify(platform::NIM_ADD, r));
  ASSERT_TRUE(StateHas("\"Id\": \"corvane\""));
  ASSERT_EQ(Run({"activate", "0", "0"}), 0);
  ASSERT_TRUE(SpinUntil([&] { return !m_window.messages.empty(); }));
  EXPECT_EQ(m_window.messages[0].msg, 1234);
  EXPECT_EQ(m_window.messages[0].wParam, 7);
}

TEST_F(StatusNotifierTray, IconWithoutCallbackMessageSendsNothing) {
  Record r = Added();
  r.uFlags = 2 | 4;
  ASSERT_TRUE(Notify(platform::NIM_ADD, r));
  ASSERT_TRUE(StateHas("\"Id\": \"corvane\""));
  ASSERT_EQ(Run({"activate", "0", "0"}), 0);
  testing::SpinFor(200ms);
  EXPECT_TRUE(m_window.messages.empty());
}

TEST_F(StatusNotifierTray, DeleteWithdrawsTheItemFromThePanelAndTheBus) {
  ASSERT_TRUE(Notify(platform::NIM_ADD, Added()));
  ASSERT_TRUE(StateHas("\"Id\": \"corvane\""));
  std::smatch m;
  const std::string state = testing::ReadFile(m_state);
  ASSERT_TRUE(std::regex_search(state, m, std::regex("\"service\": \"([^\"]+)\"")));
  const std::string name = m[1].str();
  EXPECT_TRUE(NameHasOwner(name.c_str()));
  Record r;
  ASSERT_TRUE(Notify(platform::NIM_DELETE, r));
  ASSERT_TRUE(StateHas("\"items\": []"));
  EXPECT_TRUE(SpinUntil([&] { return !NameHasOwner(name.c_str()); }));
  EXPECT_NE(Run({"activate", "0", "0"}), 0);  // nothing left to click
}

TEST_F(StatusNotifierTray, OperationsOnAnIconInTheWrongStateFail) {
  Record r = Added();
  EXPECT_FALSE(Notify(platform::NIM_MODIFY, r));
  EXPECT_FALSE(Notify(platform::NIM_DELETE, r));
  EXPECT_TRUE(Notify(platform::NIM_ADD, r));
  EXPECT_FALSE(Notify(platform::NIM_ADD, r));
  EXPECT_FALSE(Notify(3, r));
  r.uID = 1;  // another icon of the same window
  EXPECT_FALSE(Notify(platform::NIM_MODIFY, r));
  EXPECT_TRUE(Notify(platform::NIM_DELETE, Added()));
}

TEST_F(StatusNotifierTray, AnyRecordContentIsSurvived) {
  const std::vector<std::uint8_t> empty;
  EXPECT_FALSE(m_shell->Shell_NotifyIconA(platform::NIM_ADD, empty));
  const std::vector<std::uint8_t> shortRecord(100, 0xFF);
  EXPECT_FALSE(m_shell->Shell_NotifyIconA(platform::NIM_ADD, shortRecord));
  // Every byte set, and pseudo-random bytes: texts without an end, invalid GBK, odd handles.
  std::vector<std::uint8_t> record(488, 0xFF);
  for (std::uint32_t message : {0u, 1u, 1u, 2u, 2u, 77u})
    m_shell->Shell_NotifyIconA(message, record);
  std::uint32_t seed = 12345;
  for (int round = 0; round < 20; ++round) {
    for (auto& b : record) b = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    for (std::uint32_t message : {0u, 1u, 2u}) m_shell->Shell_NotifyIconA(message, record);
  }
  testing::SpinFor(200ms);
  // Still working afterwards.
  EXPECT_TRUE(Notify(platform::NIM_ADD, Added()));
  EXPECT_TRUE(StateHas("\"Id\": \"corvane\""));
}

TEST_F(StatusNotifierTray, TheMenuIsOfferedToPanelsAndItsChoiceReachesTheWindow) {
  m_window.menuItems = {"View", "Quit_now"};
  ASSERT_TRUE(Notify(platform::NIM_ADD, Added()));
  ASSERT_TRUE(StateHas("\"Menu\": \"/MenuBar\""));
  const std::string menu = Output({"menu"});
  EXPECT_NE(menu.find("\"entries\": [{\"enabled\": true, \"id\": 1, \"label\": \"View\", "
                      "\"visible\": true}, {\"enabled\": true, \"id\": 2, \"label\": "
                      "\"Quit__now\", \"visible\": true}]"),
            std::string::npos)
      << menu;
  EXPECT_NE(menu.find("\"path\": \"/MenuBar\""), std::string::npos);

  ASSERT_EQ(Run({"menu-event", "View"}), 0);
  ASSERT_TRUE(SpinUntil([&] { return m_window.chosen.size() == 1; }));
  ASSERT_EQ(Run({"menu-event", "Quit__now", "--group"}), 0);
  ASSERT_TRUE(SpinUntil([&] { return m_window.chosen.size() == 2; }));
  // Events other than a click choose nothing.
  ASSERT_EQ(Run({"menu-event", "View", "--event", "hovered"}), 0);
  testing::SpinFor(200ms);
  EXPECT_EQ(m_window.chosen, (std::vector<int>{0, 1}));
  // The choice is the menu's own: no tray click reaches the window.
  EXPECT_TRUE(m_window.messages.empty());
}

// A page that changes the tip in a loop, seen by a panel that reads every property (pictures
// included) on every signal: the signals stay a few a second and the last tip arrives.
TEST_F(StatusNotifierTray, TipFloodsReachThePanelAsFewSignalsEndingWithTheLastTip) {
  ASSERT_TRUE(Notify(platform::NIM_ADD, Added()));
  ASSERT_TRUE(StateHas("\"width\": 16"));
  StatusNotifierItem* item = m_shell->tray()->ItemOf({0x4242, 0});
  ASSERT_NE(item, nullptr);
  const int before = item->SignalsSent("NewToolTip");
  struct Rate {
    const char* name;
    int count;
    std::chrono::milliseconds pause;  // between two changes, the main loop running meanwhile
  };
  for (const Rate& rate : {Rate{"flood", 10000, 0ms}, Rate{"100/s", 300, 10ms}}) {
    SCOPED_TRACE(rate.name);
    const long residentBefore = ResidentKb();
    const int sentBefore = item->SignalsSent("NewToolTip");
    const auto started = std::chrono::steady_clock::now();
    Record tip;
    tip.uFlags = 4;
    for (int i = 0; i < rate.count; ++i) {
      tip.tip = std::string(rate.name) + " " + std::to_string(i);
      ASSERT_TRUE(Notify(platform::NIM_MODIFY, tip));
      if (rate.pause > 0ms) {
        testing::SpinFor(rate.pause);
      } else if (i % 100 == 0) {
        g_main_context_iteration(nullptr, FALSE);
      }
    }
    const std::string last = "\"Title\": \"" + tip.tip + "\"";
    ASSERT_TRUE(StateHas(last));
    // The panel may have read the last tip on an earlier signal while the closing one of the
    // gap was still due: let that one go out before counting.
    testing::SpinFor(2 * StatusNotifierItem::kSignalGap);
    const auto took = std::chrono::steady_clock::now() - started;
    const auto gaps = took / 250ms;  // four a second at most
    const int sent = item->SignalsSent("NewToolTip") - sentBefore;
    EXPECT_GE(sent, 1);
    EXPECT_LE(sent, gaps + 2) << "in " << took / 1ms << " ms";
    // Nothing is left over to change the tip later.
    testing::SpinFor(2 * StatusNotifierItem::kSignalGap);
    EXPECT_EQ(item->SignalsSent("NewToolTip") - sentBefore, sent);
    EXPECT_NE(testing::ReadFile(m_state).find(last), std::string::npos);
    // Answering a signal per change grew this process by about 1 GB over the flood; what the
    // signals cost now is lost in the noise of a few MB.
    EXPECT_LT(ResidentKb() - residentBefore, 16 * 1024);
  }
  EXPECT_TRUE(
      SpinUntil([&] { return SignalsSeen("NewToolTip") == item->SignalsSent("NewToolTip"); }));
  EXPECT_GT(item->SignalsSent("NewToolTip"), before);
  // A tip change sends no picture: the icon signal went once, with the icon.
  EXPECT_EQ(item->SignalsSent("NewIcon"), 1);
}

class TrayWithoutWatcher : public TrayBase {};

// Whether a tray shows the icon is what the host says it lists, not whether it answered the
// registration: GNOME's AppIndicator extension answers and then drops an item without a menu.
TEST_F(TrayWithoutWatcher, TheIconCountsAsShownOnlyWhenTheHostListsIt) {
  struct Host {
    const char* drop;
    bool shown;
  };
  const TrayIcons::Key key{0x4242, 0};
  for (const Host& host :
       {Host{"never", true}, Host{"without-menu", true}, Host{"always", false}}) {
    SCOPED_TRACE(host.drop);
    ASSERT_TRUE(StartHost(true, host.drop));
    Record r;
    r.uFlags = kAllFlags;
    r.hIcon = Handle(u"1");
    r.tip = "Listed?";
    ASSERT_TRUE(Notify(platform::NIM_ADD, r));
    if (host.shown) {
      EXPECT_TRUE(SpinUntil([&] { return m_shell->TrayIconShown(key.first, key.second); }));
      EXPECT_TRUE(StateHas("\"Title\": \"Listed?\""));
    } else {
      ASSERT_TRUE(StateHas("\"dropped\": 1"));
      testing::SpinFor(500ms);
      EXPECT_FALSE(m_shell->TrayIconShown(key.first, key.second));
      EXPECT_TRUE(m_shell->tray()->ItemOf(key)->IsRegistered());  // answered all the same
    }
    ASSERT_TRUE(Notify(platform::NIM_DELETE, r));
    m_host.reset();
    ASSERT_TRUE(SpinUntil([] { return !NameHasOwner("org.kde.StatusNotifierWatcher"); }));
  }
}

TEST_F(TrayWithoutWatcher, AnItemTheWatcherDropsLaterIsNoLongerShown) {
  const TrayIcons::Key key{0x4242, 0};
  ASSERT_TRUE(StartHost());
  Record r;
  r.uFlags = kAllFlags;
  r.hIcon = Handle(u"1");
  ASSERT_TRUE(Notify(platform::NIM_ADD, r));
  ASSERT_TRUE(SpinUntil([&] { return m_shell->TrayIconShown(key.first, key.second); }));
  // The host forgets the item, as a panel that restarts its tray does.
  ASSERT_EQ(Run({"forget"}), 0);
  EXPECT_TRUE(SpinUntil([&] { return !m_shell->TrayIconShown(key.first, key.second); }));
}

TEST_F(TrayWithoutWatcher, IconMovesToAWatcherThatAppearsLater) {
  Record r;
  r.uFlags = kAllFlags;
  r.hIcon = Handle(u"1");
  r.tip = "Later";
  ASSERT_TRUE(Notify(platform::NIM_ADD, r));
  if (testing::HasDisplay()) {
    EXPECT_NE(m_shell->tray()->FallbackOf({0x4242, 0}), nullptr);  // XEmbed meanwhile
  }
  ASSERT_TRUE(StartHost());
  ASSERT_TRUE(StateHas("\"Title\": \"Later\""));
  EXPECT_TRUE(SpinUntil([&] { return m_shell->tray()->FallbackOf({0x4242, 0}) == nullptr; }));
  ASSERT_EQ(Run({"activate", "1", "1"}), 0);
  ASSERT_TRUE(SpinUntil([&] { return !m_window.messages.empty(); }));
  EXPECT_EQ(m_window.messages[0].lParam, 514);
}

TEST_F(TrayWithoutWatcher, TheIconCountsAsShownWhileAWatcherWithAHostHasIt) {
  if (testing::HasXEmbedTray()) GTEST_SKIP() << "an XEmbed tray on this display would dock it";
  const TrayIcons::Key key{0x4242, 0};
  auto shown = [&] { return m_shell->TrayIconShown(key.first, key.second); };
  auto hidden = [&] { return !shown(); };
  Record r;
  r.uFlags = kAllFlags;
  r.hIcon = Handle(u"1");
  r.tip = "Seen";
  EXPECT_FALSE(m_shell->TrayIconShown(key.first, key.second));  // before any icon
  ASSERT_TRUE(Notify(platform::NIM_ADD, r));
  EXPECT_FALSE(shown());

  // A watcher takes the item, but no panel shows it yet.
  ASSERT_TRUE(StartHost(false));
  ASSERT_TRUE(StateHas("\"Title\": \"Seen\""));
  testing::SpinFor(300ms);
  EXPECT_FALSE(shown());

  // The panel comes, goes, and comes again.
  auto host = std::make_unique<testing::Child>(
      std::vector<std::string>{"/usr/bin/python3", CORVANE_SNI_HOST, "host"});
  EXPECT_TRUE(SpinUntil(shown));
  host.reset();
  EXPECT_TRUE(SpinUntil(hidden));
  host = std::make_unique<testing::Child>(
      std::vector<std::string>{"/usr/bin/python3", CORVANE_SNI_HOST, "host"});
  EXPECT_TRUE(SpinUntil(shown));

  // The watcher goes, host and all: the icon falls back to an XEmbed icon nobody docks.
  m_host.reset();
  EXPECT_TRUE(SpinUntil(hidden));
  host.reset();

  // A watcher that is a panel too shows the item it is handed on arrival; removal ends it.
  ASSERT_TRUE(StartHost(true));
  EXPECT_TRUE(SpinUntil(shown));
  ASSERT_TRUE(Notify(platform::NIM_DELETE, r));
  EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace corvane::linuxdesk
