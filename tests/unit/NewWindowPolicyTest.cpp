#include "bridge/NewWindowPolicy.h"

#include <gtest/gtest.h>

#include "fake/FakePlatform.h"

namespace corvane::bridge {
namespace {

TEST(NewWindowPolicy, OnlyWebAndMailAddressesGoToTheDefaultProgram) {
  const std::pair<std::u16string_view, bool> cases[] = {
      {u"http://kb.example/a", true},
      {u"HTTPS://kb.example/", true},
      {u"mailto:a@b.example", true},
      {u"file:///etc/passwd", false},
      {u"ftp://x/", false},
      {u"javascript:alert(1)", false},
      {u"vnc://host", false},
      {u"about:blank", false},
      {u"", false},
      {u"kb.example/a", false},
      {u"http", false},
      {u"c:\\x\\y.htm", false},
      {u"ｈttp://x", false},
  };
  for (auto [address, wanted] : cases)
    EXPECT_EQ(wanted, OpensInDefaultProgram(address)) << fake::Utf8(address);
}

const std::vector<std::u16string> kConsole = {u"http://127.0.0.1:8765",
                                              u"https://console.corp.example:443"};

struct NewWindowCase {
  const char* what;
  NewWindowRequest request;
  NewWindowVerdict verdict;
};

TEST(NewWindowPolicy, OnlyTheConsolesScriptsOpenPopupsOfTheShell) {
  using enum NewWindowVerdict;
  constexpr auto Script = NewWindowKind::Script;
  constexpr auto Link = NewWindowKind::Link;
  const std::u16string_view console = u"http://127.0.0.1:8765/console.html";
  const NewWindowCase cases[] = {
      {"sign-in on another site", {u"https://login.sso.example/auth?x=1", console, Script}, Popup},
      {"a chat popped out", {u"http://127.0.0.1:8765/chat.html", console, Script}, Popup},
      {"an origin as the sender",
       {u"https://a.example/", u"https://console.corp.example", Script},
       Popup},
      {"a clicked target=_blank link", {u"https://kb.example/a", console, Link}, DefaultProgram},
      {"another origin's script",
       {u"https://kb.example/a", u"http://localhost:8765/", Script},
       DefaultProgram},
      {"a look-alike host",
       {u"https://kb.example/a", u"https://console.corp.example.evil.example/", Script},
       DefaultProgram},
      {"no sender known", {u"https://kb.example/a", u"", Script}, DefaultProgram},
      {"a pop-up's own window.open",
       {u"https://kb.example/a", console, Script, true},
       DefaultProgram},
      {"mail from the console", {u"mailto:help@corvane.example", console, Script}, DefaultProgram},
      {"about:blank from the console", {u"about:blank", console, Script}, Refused},
      {"a local file from the console", {u"file:///etc/passwd", console, Script}, Refused},
      {"another scheme by link", {u"ftp://x/", console, Link}, Refused},
      {"a command by script", {u"http://127.0.0.1:8765/[CMD]exit", console, Script}, Refused},
      {"a command by link", {u"http://127.0.0.1:8765/[CMD]exit", console, Link}, Refused},
      {"a command from a pop-up",
       {u"http://127.0.0.1:8765/[CMD]exit", console, Script, true},
       Refused},
      {"one pop-up below the most",
       {u"https://login.sso.example/", console, Script, false, kMostPopups - 1},
       Popup},
      {"the most pop-ups open",
       {u"https://login.sso.example/", console, Script, false, kMostPopups},
       Refused},
  };
  for (const NewWindowCase& c : cases)
    EXPECT_EQ(c.verdict, DecideNewWindow(c.request, kConsole)) << c.what;
}

TEST(NewWindowPolicy, APopupNeverCommandsTheShellAndStaysOnTheWeb) {
  using enum PopupNavigationVerdict;
  const std::pair<std::u16string_view, PopupNavigationVerdict> cases[] = {
      {u"https://login.sso.example/callback?code=1", Allowed},
      {u"http://127.0.0.1:8765/chat.html#x", Allowed},
      {u"about:blank", Allowed},
      {u"http://127.0.0.1:8765/[CMD]setwndtitle,x", Command},
      {u"[CMD]exit", Command},
      {u"https://login.sso.example/?next=[CMD]exit", Command},
      {u"file:///etc/passwd", Scheme},
      {u"javascript:alert(1)", Scheme},
      {u"about:config", Scheme},
      {u"vnc://host", Scheme},
      {u"", Scheme},
  };
  for (auto [address, wanted] : cases)
    EXPECT_EQ(wanted, JudgePopupNavigation(address)) << fake::Utf8(address);
}

}  // namespace
}  // namespace corvane::bridge
