#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/Client.h"
#include "base/Failure.h"
#include "base/LogForTests.h"
#include "bridge/CommandTable.h"
#include "fake/FakePlatform.h"
#include "unit/ClientTestSupport.h"

namespace corvane {
namespace {

constexpr std::u16string_view kPage = u"http://console.corvane.example/desk/index.php";

class CommandChannelTest : public testing::ClientFixture {
 protected:
  CommandChannelTest() {
    Create();
    fake.caption = u"Old caption";
    fake.log.Clear();
  }

  // Navigates to the console page's address followed by `tail`; returns the Cancel flag.
  bool Navigate(std::u16string_view tail) {
    return fake.Navigate(std::u16string(kPage) + std::u16string(tail));
  }

  bool Logged(const std::string& line) const { return fake.log.Find(line) >= 0; }
};

// --- Which addresses are touched ---

struct GuardCase {
  std::u16string_view url;
  bool cancelled;
};

void PrintTo(const GuardCase& c, std::ostream* os) {
  *os << fake::Utf8(c.url);
}

class LocalPathGuardTest : public CommandChannelTest,
                           public ::testing::WithParamInterface<GuardCase> {};

TEST_P(LocalPathGuardTest, CancelsDrivePathsOnlyAndDoesNothingElse) {
  EXPECT_EQ(fake.Navigate(std::u16string(GetParam().url)), GetParam().cancelled);
  EXPECT_TRUE(fake.log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LocalPathGuardTest,
    ::testing::Values(GuardCase{u"C:\\pages\\x.htm", true}, GuardCase{u"D:/x.htm", true},
                      GuardCase{u"d:/x.htm", true}, GuardCase{u"C:\\", true},
                      GuardCase{u"C:/", true}, GuardCase{u"http://host/x.htm", false},
                      GuardCase{u"file:///C:/x.htm", false}, GuardCase{u"", false},
                      GuardCase{u"C", false}, GuardCase{u"C:", false}, GuardCase{u"C:x", false},
                      GuardCase{u"CC:\\x", false}, GuardCase{u"\\\\server\\share", false},
                      GuardCase{u"http://host/[cmd]popwnd", false},
                      GuardCase{u"http://host/[Cmd]min", false}));

TEST_F(CommandChannelTest, NeverClearsACancelTheBrowserAlreadySet) {
  bool cancel = true;
  client().wb_BeforeNavigate2(u"http://host/x.htm", cancel);
  EXPECT_TRUE(cancel);
}

// A drive path is no address on the console, so its command is not carried out either.
TEST_F(CommandChannelTest, CommandOnADrivePathIsCancelledAndNotCarriedOut) {
  EXPECT_TRUE(fake.Navigate(u"C:\\x[CMD]setwndtitle,T"));
  EXPECT_EQ(fake.caption, u"Old caption");
}

TEST_F(CommandChannelTest, ADriveStartAddressIsCancelledSoTheBrowserNeverShowsIt) {
  fake.commandLine = u"C:\\pages\\x.htm";
  fake.raiseNavigationEvents = true;
  client().Form_Load();
  EXPECT_TRUE(Logged("wb.Navigate2(C:\\pages\\x.htm?v=vista&ver=107)"));
  EXPECT_FALSE(fake.documentLoaded);
  EXPECT_EQ(fake.locationURL, u"");
}

TEST_F(CommandChannelTest, EmptyCommandTextIsCancelledAndDoesNothing) {
  EXPECT_TRUE(Navigate(u"[CMD]"));
  EXPECT_TRUE(fake.log.Lines().empty());
}

struct IgnoredVerbCase {
  std::u16string_view tail;
  std::string lowered;
};

void PrintTo(const IgnoredVerbCase& c, std::ostream* os) {
  *os << fake::Utf8(c.tail);
}

class UnknownVerbTest : public CommandChannelTest,
                        public ::testing::WithParamInterface<IgnoredVerbCase> {};

TEST_P(UnknownVerbTest, IsCancelledAndDoesNothingBeyondReadingTheVerb) {
  EXPECT_TRUE(Navigate(GetParam().tail));
  EXPECT_EQ(fake.log.Lines(), std::vector<std::string>{"LowerCase(" + GetParam().lowered + ")"});
}

INSTANTIATE_TEST_SUITE_P(Verbs, UnknownVerbTest,
                         ::testing::Values(IgnoredVerbCase{u"[CMD] popwnd", " popwnd"},
                                           IgnoredVerbCase{u"[CMD]popwnd ", "popwnd "},
                                           IgnoredVerbCase{u"[CMD]popwnd?x=1", "popwnd?x=1"},
                                           IgnoredVerbCase{u"[CMD]reload,1,2", "reload"},
                                           IgnoredVerbCase{u"[CMD],min", ""},
                                           IgnoredVerbCase{u"[CMD]min%20", "min%20"}));

TEST_F(CommandChannelTest, OnlyTheTextUpToASecondMarkerCounts) {
  EXPECT_TRUE(Navigate(u"[CMD]min[CMD]exit"));
  EXPECT_EQ(fake.windowState, WindowState::Minimized);
  EXPECT_TRUE(fake.log.Named("LowerCase") == std::vector<std::string>{"LowerCase(min)"});
  EXPECT_FALSE(Logged("Forms()"));
  EXPECT_TRUE(fake.loaded);
}

TEST(CommandTable, TestsTheSeventeenVerbsInOrder) {
  std::vector<std::u16string_view> verbs;
  for (const bridge::CommandEntry& entry : bridge::CommandTable()) verbs.push_back(entry.verb);
  EXPECT_EQ(verbs, (std::vector<std::u16string_view>{
                       u"resize", u"setwndrect", u"setwndtitle", u"settraytitle", u"normal", u"min",
                       u"close", u"closewnd", u"exit", u"quit", u"flashicon", u"popwnd", u"seticon",
                       u"balloon", u"telecontrol", u"hotkey", u"snapshot"}));
  EXPECT_EQ(bridge::FindCommand(u"setwndrect"), bridge::FindCommand(u"resize"));
  EXPECT_EQ(bridge::FindCommand(u"Resize"), nullptr);
}

// --- Window title and state ---

TEST_F(CommandChannelTest, SetWndTitleSetsTheDecodedCaption) {
  EXPECT_TRUE(Navigate(u"[CMD]setwndtitle,Agent%20desk%20&amp;%20chat"));
  EXPECT_EQ(fake.caption, u"Agent desk & chat");
}

TEST_F(CommandChannelTest, VerbLetterCaseDoesNotMatterAndLaterArgumentsAreIgnored) {
  EXPECT_TRUE(Navigate(u"[CMD]SetWndTitle,First,Second"));
  EXPECT_EQ(fake.caption, u"First");
}

TEST_F(CommandChannelTest, SetWndTitleWithAnEmptyArgumentSetsAnEmptyCaption) {
  EXPECT_TRUE(Navigate(u"[CMD]setwndtitle,"));
  EXPECT_EQ(fake.caption, u"");
}

TEST_F(CommandChannelTest, SetWndTitleWithoutArgumentFailsAndKeepsTheCaption) {
  EXPECT_TRUE(Navigate(u"[CMD]setwndtitle"));
  EXPECT_EQ(fake.caption, u"Old caption");
  EXPECT_TRUE(fake.log.Named("Form.SetCaption").empty());
}

TEST_F(CommandChannelTest, AFailingWindowCallEndsTheCommandWithTheNavigationCancelled) {
  fake.log.FailOn("Form.SetCaption");
  EXPECT_TRUE(Navigate(u"[CMD]setwndtitle,New"));
  EXPECT_EQ(fake.caption, u"Old caption");
  fake.log.FailOn("LowerCase");
  EXPECT_TRUE(Navigate(u"[CMD]min"));
  EXPECT_EQ(fake.windowState, WindowState::Normal);
}

TEST_F(CommandChannelTest, NormalAndMinSetTheWindowState) {
  fake.windowState = WindowState::Maximized;
  EXPECT_TRUE(Navigate(u"[CMD]MIN"));
  EXPECT_EQ(fake.windowState, WindowState::Minimized);
  EXPECT_TRUE(Navigate(u"[CMD]normal,ignored"));
  EXPECT_EQ(fake.windowState, WindowState::Normal);
  EXPECT_EQ(fake.log.Named("Form.SetWindowState"),
            (std::vector<std::string>{"Form.SetWindowState(1)", "Form.SetWindowState(0)"}));
}

TEST_F(CommandChannelTest, CloseAndCloseWndUnloadTheWindow) {
  EXPECT_TRUE(Navigate(u"[CMD]close"));
  EXPECT_TRUE(Navigate(u"[CMD]closewnd"));
  EXPECT_EQ(fake.log.Named("Form.Unload"),
            (std::vector<std::string>{"Form.Unload()", "Form.Unload()"}));
}

// --- Resize ---

TEST_F(CommandChannelTest, ResizeRestoresTheWindowAndSetsTheOuterSizeAtItsPlace) {
  fake.windowState = WindowState::Maximized;
  EXPECT_TRUE(Navigate(u"[CMD]RESIZE,800,600"));
  EXPECT_EQ(fake.windowState, WindowState::Normal);
  EXPECT_EQ(fake.log.Named("Form.Move"),
            std::vector<std::string>{"Form.Move(1500,1500,12090,9450)"});
  const int normal = fake.log.Find("Form.SetWindowState(0)");
  ASSERT_GE(normal, 0);
  EXPECT_GT(fake.log.Find("Form.Left()", normal), normal);
  EXPECT_GT(fake.log.Find("Form.Top()", normal), normal);
}

struct ResizeCase {
  std::u16string_view tail;
  std::optional<std::string> move;  // nothing: the command fails and the size stays
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
  *os << fake::Utf8(c.tail);
}

class ResizeTest : public CommandChannelTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeTest, ConvertsTheContentSizeOrFailsAfterRestoringTheWindow) {
  fake.windowState = WindowState::Maximized;
  const std::int32_t width = fake.width, height = fake.height;
  EXPECT_TRUE(Navigate(GetParam().tail));
  EXPECT_EQ(fake.windowState, WindowState::Normal);
  // Left and top are read once the window is normal, before any argument is looked at.
  EXPECT_GT(fake.log.Find("Form.Top()"), fake.log.Find("Form.SetWindowState(0)"));
  if (GetParam().move) {
    EXPECT_EQ(fake.log.Named("Form.Move"), std::vector<std::string>{*GetParam().move});
  } else {
    EXPECT_TRUE(fake.log.Named("Form.Move").empty());
    EXPECT_EQ(fake.width, width);
    EXPECT_EQ(fake.height, height);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ResizeTest,
    ::testing::Values(
        ResizeCase{u"[CMD]setwndrect,300,200", "Form.Move(1500,1500,4590,3450)"},
        ResizeCase{u"[CMD]resize,800.5,600", "Form.Move(1500,1500,12090,9450)"},
        ResizeCase{u"[CMD]resize,801.5,600", "Form.Move(1500,1500,12120,9450)"},
        ResizeCase{u"[CMD]resize, 800 ,600 ", "Form.Move(1500,1500,12090,9450)"},
        ResizeCase{u"[CMD]resize,800,600,extra", "Form.Move(1500,1500,12090,9450)"},
        ResizeCase{u"[CMD]resize,143165570,600", "Form.Move(1500,1500,2147483640,9450)"},
        ResizeCase{u"[CMD]resize,-143165582,600", "Form.Move(1500,1500,-2147483640,9450)"},
        ResizeCase{u"[CMD]resize,800", std::nullopt}, ResizeCase{u"[CMD]resize", std::nullopt},
        ResizeCase{u"[CMD]resize,,600", std::nullopt},
        ResizeCase{u"[CMD]resize,abc,600", std::nullopt},
        ResizeCase{u"[CMD]resize,%20800,600", std::nullopt},
        ResizeCase{u"[CMD]resize,800,2147483648", std::nullopt},
        ResizeCase{u"[CMD]resize,143165571,600", std::nullopt},     // (w + 6) × 15 overflows
        ResizeCase{u"[CMD]resize,-143165584,600", std::nullopt},    // below the range
        ResizeCase{u"[CMD]resize,800,143165548", std::nullopt},     // (h + 30) × 15 overflows
        ResizeCase{u"[CMD]resize,800,2147483647", std::nullopt},    // h + 30 overflows
        ResizeCase{u"[CMD]resize,2147483647,600", std::nullopt}));  // w + 6 overflows

TEST_F(CommandChannelTest, ResizeReadsNumbersWithTheLocaleDecimalSeparator) {
  fake.decimalSeparator = u',';
  EXPECT_TRUE(Navigate(u"[CMD]resize,800.5,600"));
  EXPECT_TRUE(fake.log.Named("Form.Move").empty());
  EXPECT_TRUE(Navigate(u"[CMD]resize,800,600"));
  EXPECT_EQ(fake.log.Named("Form.Move"),
            std::vector<std::string>{"Form.Move(1500,1500,12090,9450)"});
}

// --- Attention ---

TEST_F(CommandChannelTest, FlashIconStartsTheTimerWhenTheWindowIsNotInFront) {
  fake.foreground = 0x777;
  EXPECT_TRUE(Navigate(u"[CMD]flashicon"));
  EXPECT_TRUE(fake.flashEnabled);
  EXPECT_LT(fake.log.Find("GetForegroundWindow()"), fake.log.Find("Form.hWnd()"));
}

TEST_F(CommandChannelTest, FlashIconWhileTheWindowIsInFrontDoesNotStartTheTimer) {
  fake.foreground = fake.hwnd;
  EXPECT_TRUE(Navigate(u"[CMD]flashicon"));
  EXPECT_FALSE(fake.flashEnabled);
  EXPECT_TRUE(fake.log.Named("c_flashTaskBar.SetEnabled").empty());
}

// --- Commands carried out by the window's other procedures ---

std::string TextAt(const std::vector<std::uint8_t>& record, std::size_t offset, std::size_t size) {
  std::string text;
  for (std::size_t i = offset; i < offset + size && record[i] != 0; ++i)
    text += static_cast<char>(record[i]);
  return text;
}

std::uint32_t FlagsOf(const std::vector<std::uint8_t>& record) {
  return record[12] | record[13] << 8 | record[14] << 16 | std::uint32_t{record[15]} << 24;
}

TEST_F(CommandChannelTest, SetTrayTitleSetsTheDecodedTip) {
  EXPECT_TRUE(Navigate(u"[CMD]settraytitle,Agent%20desk"));
  ASSERT_EQ(fake.trayRecords.size(), 1u);
  EXPECT_EQ(fake.trayMessages[0], platform::NIM_MODIFY);
  EXPECT_EQ(FlagsOf(fake.trayRecords[0]), 4u);
  EXPECT_EQ(TextAt(fake.trayRecords[0], 24, 128), "Agent desk");
}

TEST_F(CommandChannelTest, BalloonShowsTheDecodedTitleAndText) {
  EXPECT_TRUE(Navigate(u"[CMD]balloon,New%20chat,Tom&#039;s%20question"));
  ASSERT_EQ(fake.trayRecords.size(), 1u);
  EXPECT_EQ(fake.trayMessages[0], platform::NIM_MODIFY);
  EXPECT_EQ(FlagsOf(fake.trayRecords[0]), 16u);
  EXPECT_EQ(TextAt(fake.trayRecords[0], 420, 64), "New chat");
  EXPECT_EQ(TextAt(fake.trayRecords[0], 160, 256), "Tom's question");
}

TEST_F(CommandChannelTest, BalloonWithoutItsTextShowsNothing) {
  EXPECT_TRUE(Navigate(u"[CMD]balloon,Hello"));
  EXPECT_TRUE(fake.trayRecords.empty());
}

TEST_F(CommandChannelTest, SetIconTakesTheStyleRaw) {
  fake.grayIconPicture = IconPicture{fake::kGrayIconHandle};
  EXPECT_TRUE(Navigate(u"[CMD]seticon,gray%20"));
  EXPECT_EQ(fake.icon, IconPicture{fake::kAppIconHandle});
  EXPECT_TRUE(Navigate(u"[CMD]seticon,gray"));
  EXPECT_EQ(fake.icon, IconPicture{fake::kGrayIconHandle});
  ASSERT_EQ(fake.trayRecords.size(), 1u);
  EXPECT_EQ(FlagsOf(fake.trayRecords[0]), 2u);
}

TEST_F(CommandChannelTest, TeleControlPassesTheAccessCodeRaw) {
  EXPECT_TRUE(Navigate(u"[CMD]telecontrol,ab%20c7"));
  EXPECT_EQ(fake.log.Named("ShellExecuteA"),
            std::vector<std::string>{"ShellExecuteA(4660,open,C:\\Program Files\\Corvane\\"
                                     "rcviewer.exe,accesscode=ab%20c7,,5)"});
}

TEST_F(CommandChannelTest, TeleControlWithoutAccessCodeStartsNothing) {
  EXPECT_TRUE(Navigate(u"[CMD]telecontrol"));
  EXPECT_TRUE(fake.log.Named("ShellExecuteA").empty());
}

TEST_F(CommandChannelTest, HotKeyTakesBothLettersRaw) {
  EXPECT_TRUE(Navigate(u"[CMD]hotkey,%20,W"));
  EXPECT_EQ(client().m_popHotKey, u"%20");
  EXPECT_EQ(client().m_snapshotHotKey, u"W");
}

TEST_F(CommandChannelTest, HotKeyWithOneArgumentChangesNeitherKey) {
  client().m_popHotKey = u"Z";
  client().m_snapshotHotKey = u"A";
  EXPECT_TRUE(Navigate(u"[CMD]hotkey,Q"));
  EXPECT_EQ(client().m_popHotKey, u"Z");
  EXPECT_EQ(client().m_snapshotHotKey, u"A");
}

TEST_F(CommandChannelTest, SnapshotDecodesTheFirstThreeTextsAndPassesTheFourthRaw) {
  EXPECT_TRUE(Navigate(u"[CMD]snapshot,a%20b,&lt;b&gt;,c,d%20e,TRUE"));
  EXPECT_EQ(fake.log.Named("m_captureKit.Put"),
            (std::vector<std::string>{"m_captureKit.Put(2,a b)", "m_captureKit.Put(3,<b>)",
                                      "m_captureKit.Put(4,c)", "m_captureKit.Put(1,d%20e)",
                                      "m_captureKit.Put(5,true)"}));
  EXPECT_EQ(fake.log.Named("m_captureKit.Invoke"),
            std::vector<std::string>{"m_captureKit.Invoke(6)"});
}

TEST_F(CommandChannelTest, SnapshotWithAMissingOrBadArgumentConfiguresNothing) {
  for (std::u16string_view tail : {u"[CMD]snapshot,a,b,c,d", u"[CMD]snapshot,a,b,c",
                                   u"[CMD]snapshot,a,b,c,d,maybe", u"[CMD]snapshot,a,b,c,d,"}) {
    EXPECT_TRUE(Navigate(tail));
    EXPECT_TRUE(fake.log.Named("m_captureKit.Put").empty()) << fake::Utf8(tail);
  }
}

TEST_F(CommandChannelTest, PopWndBringsTheWindowToTheFront) {
  fake.foreground = 0x777;
  EXPECT_TRUE(Navigate(u"[CMD]popwnd"));
  EXPECT_TRUE(fake.visible);
  EXPECT_TRUE(Logged("SetForegroundWindow(4660)"));
}

struct ExitCase {
  std::u16string_view tail;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << fake::Utf8(c.tail);
}

class ExitTest : public CommandChannelTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, UnloadsEveryWindow) {
  EXPECT_TRUE(Navigate(GetParam().tail));
  const int forms = fake.log.Find("Forms()");
  EXPECT_GE(forms, 0);
  EXPECT_GT(fake.log.Find("Form.Unload()", forms), forms);
}

INSTANTIATE_TEST_SUITE_P(Verbs, ExitTest,
                         ::testing::Values(ExitCase{u"[CMD]exit"}, ExitCase{u"[CMD]QUIT"},
                                           ExitCase{u"[CMD]quit,ignored"}));

// --- Who may send ---

struct SenderCommandCase {
  std::u16string_view sender;
  bool carriedOut;
};

void PrintTo(const SenderCommandCase& c, std::ostream* os) {
  *os << fake::Utf8(c.sender);
}

class SenderCheckTest : public CommandChannelTest,
                        public ::testing::WithParamInterface<SenderCommandCase> {};

TEST_P(SenderCheckTest, OnlyTheConsolesOriginsDriveTheShellAndEveryCommandStaysCancelled) {
  testing::Access::url(client()) = u"http://127.0.0.1:8765/start?v=vista&ver=107";
  fake.navigationSender = std::u16string(GetParam().sender);
  for (std::u16string_view command :
       {u"[CMD]setwndtitle,T", u"[CMD]telecontrol,123", u"[CMD]exit", u"[CMD]snapshot,a,,,0,1"}) {
    // The target is the console's own address whoever sends it: it proves nothing.
    EXPECT_TRUE(fake.Navigate(u"http://127.0.0.1:8765/desk/" + std::u16string(command)));
  }
  if (GetParam().carriedOut) {
    EXPECT_EQ(fake.caption, u"T");
    EXPECT_TRUE(Logged("Forms()"));
  } else {
    EXPECT_EQ(fake.caption, u"Old caption");
    EXPECT_TRUE(fake.log.Lines().empty()) << fake.log.Lines().front();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Senders, SenderCheckTest,
    ::testing::Values(SenderCommandCase{u"http://127.0.0.1:8765/desk/index.html", true},
                      SenderCommandCase{u"http://127.0.0.1:8765/", true},
                      SenderCommandCase{u"http://console.corvane.example/login.php", true},
                      SenderCommandCase{u"http://localhost:8765/desk/index.html", false},
                      SenderCommandCase{u"http://127.0.0.1:9999/", false},
                      SenderCommandCase{u"https://127.0.0.1:8765/", false},
                      SenderCommandCase{u"null", false}, SenderCommandCase{u"", false}));

// A console page sends it, but the address names another site: a customer's chat message shown
// as a link, clicked by the agent (in the page or into a new window). Only the console's own
// addresses carry commands; every "[CMD]" address stays cancelled either way.
TEST_F(CommandChannelTest, ACommandIsCarriedOutOnlyWhenItsAddressIsOnTheConsoleToo) {
  testing::Access::url(client()) = u"http://127.0.0.1:8765/start?v=vista&ver=107";
  fake.navigationSender = u"http://127.0.0.1:8765/desk/index.html";
  const struct {
    std::u16string_view address;
    bool carriedOut;
  } cases[] = {
      {u"http://127.0.0.1:8765/[CMD]setwndtitle,T", true},           // a relative command
      {u"http://127.0.0.1:8765/desk/#[CMD]setwndtitle,T", true},     // a hash command
      {u"http://console.corvane.example/[CMD]setwndtitle,T", true},  // the built-in console
      {u"https://any.site/[CMD]setwndtitle,T", false},
      {u"http://any.site/x?y=http://127.0.0.1:8765/[CMD]setwndtitle,T", false},
      {u"http://127.0.0.1:8765@any.site/[CMD]setwndtitle,T", false},
      {u"http://127.0.0.1:9999/[CMD]setwndtitle,T", false},
      {u"about:blank#[CMD]setwndtitle,T", false},
      {u"data:text/html,[CMD]setwndtitle,T", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(fake::Utf8(k.address));
    fake.caption = u"Old caption";
    EXPECT_TRUE(fake.Navigate(std::u16string(k.address)));
    EXPECT_EQ(fake.caption, k.carriedOut ? u"T" : u"Old caption");
  }
}

TEST_F(CommandChannelTest, ARefusedAddressIsLoggedOnceWithItsOriginAndNotTheCommand) {
  std::vector<std::string> lines;
  std::vector<log::Level> levels;
  log::ResetForTests();
  log::SetThreshold(log::Level::Warning);
  log::SetSink({[&](log::Level level, std::string_view line) {
                  lines.emplace_back(line);
                  levels.push_back(level);
                },
                [] { return std::chrono::steady_clock::time_point{}; }});
  for (int i = 0; i < 3; ++i) {
    fake.Navigate(u"https://any.site/[CMD]telecontrol,SECRET");
    fake.Navigate(u"https://ANY.site:443/other/[CMD]telecontrol,SECRET");
  }
  log::ResetForTests();
  EXPECT_TRUE(fake.log.Named("ShellExecuteA").empty());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("https://any.site:443"), std::string::npos) << lines[0];
  EXPECT_EQ(levels[0], log::Level::Warning);
  EXPECT_EQ(lines[0].find("SECRET"), std::string::npos) << lines[0];
}

// What the desk's settings trust is read at load and obeyed from then on: a console that signs
// in on one origin and runs on others.
TEST_F(CommandChannelTest, TheDesksTrustedOriginsTakeEffectAtLoad) {
  fake.consoleAddress = u"https://login.sso.example/start";
  fake.trustedOrigins = u"https://console.corp.example https://cdn.corp.example:8443";
  client().Form_Load();
  ASSERT_EQ(fake::Utf8(testing::Access::url(client())),
            "https://login.sso.example/start?v=vista&ver=107");
  const struct {
    std::u16string_view sender;
    bool carriedOut;
  } cases[] = {
      {u"https://login.sso.example/other", true},  // the start address's origin, as always
      {u"https://console.corp.example/desk/", true},
      {u"https://cdn.corp.example:8443/app.html", true},
      {u"https://cdn.corp.example/app.html", false},  // another port is another origin
      {u"http://console.corp.example/desk/", false},
      {u"https://elsewhere.example/", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(fake::Utf8(k.sender));
    fake.caption = u"Old caption";
    fake.navigationSender = std::u16string(k.sender);
    EXPECT_TRUE(Navigate(u"[CMD]setwndtitle,T"));
    EXPECT_EQ(fake.caption, k.carriedOut ? u"T" : u"Old caption");
  }
}

TEST_F(CommandChannelTest, EachRefusedOriginIsLoggedOnceAndOnlySoManyByName) {
  std::vector<std::string> lines;
  log::ResetForTests();
  log::SetThreshold(log::Level::Warning);
  log::SetSink({[&](log::Level, std::string_view line) { lines.emplace_back(line); },
                [] { return std::chrono::steady_clock::time_point{}; }});
  for (int i = 0; i < 40; ++i) {
    const std::string host = "http://h" + std::to_string(i) + ".example/";
    fake.navigationSender = std::u16string(host.begin(), host.end());
    Navigate(u"[CMD]telecontrol,SECRET");
    Navigate(u"[CMD]telecontrol,SECRET");
  }
  log::ResetForTests();
  ASSERT_EQ(lines.size(), 33u);
  EXPECT_NE(lines[0].find("http://h0.example:80"), std::string::npos) << lines[0];
  EXPECT_NE(lines[31].find("http://h31.example:80"), std::string::npos) << lines[31];
  EXPECT_NE(lines[32].find("further origins"), std::string::npos) << lines[32];
  for (const std::string& line : lines) EXPECT_EQ(line.find("SECRET"), std::string::npos);
}

TEST_F(CommandChannelTest, AScriptCallReachesOnlyAPageOfTheConsole) {
  fake.documentLoaded = true;
  fake.documentURL = u"http://elsewhere.example/article.html";
  EXPECT_THROW(client().RunPageScript(u"try{setIdleTime(1);}catch(e){}"), Failure);
  EXPECT_TRUE(fake.scripts.empty());
  fake.documentURL = u"http://console.corvane.example/desk/index.php";
  client().RunPageScript(u"try{setIdleTime(1);}catch(e){}");
  EXPECT_EQ(fake.scripts.size(), 1u);
}

}  // namespace
}  // namespace corvane
