#include "bridge/PermissionPolicy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/LogForTests.h"
#include "fake/FakePlatform.h"
#include "unit/ClientTestSupport.h"

namespace corvane {
namespace {

using bridge::Permission;

const std::vector<std::u16string> kConsole = {u"http://127.0.0.1:8765",
                                              u"https://console.corp.example:443"};

struct GrantCase {
  Permission permission;
  std::u16string_view requester;
  bool granted;
};

class GrantTest : public ::testing::TestWithParam<GrantCase> {};

TEST_P(GrantTest, OnlyTheListedPermissionsAndOnlyForTheConsole) {
  EXPECT_EQ(bridge::Grants(GetParam().permission, GetParam().requester, kConsole),
            GetParam().granted);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, GrantTest,
    ::testing::Values(
        GrantCase{Permission::Notifications, u"http://127.0.0.1:8765/console.html", true},
        GrantCase{Permission::Autoplay, u"http://127.0.0.1:8765/console.html", true},
        GrantCase{Permission::Notifications, u"https://console.corp.example/desk/", true},
        GrantCase{Permission::Autoplay, u"HTTPS://Console.Corp.Example:443/x", true},
        GrantCase{Permission::Microphone, u"http://127.0.0.1:8765/console.html", true},
        GrantCase{Permission::Downloads, u"https://console.corp.example/desk/", true},
        // The console itself gets nothing it does not use.
        GrantCase{Permission::Camera, u"http://127.0.0.1:8765/console.html", false},
        GrantCase{Permission::Geolocation, u"http://127.0.0.1:8765/console.html", false},
        GrantCase{Permission::Clipboard, u"http://127.0.0.1:8765/console.html", false},
        GrantCase{Permission::Other, u"http://127.0.0.1:8765/console.html", false},
        // Another host, port or scheme is another origin.
        GrantCase{Permission::Notifications, u"http://localhost:8765/console.html", false},
        GrantCase{Permission::Autoplay, u"http://127.0.0.1:9999/console.html", false},
        GrantCase{Permission::Microphone, u"http://localhost:8765/console.html", false},
        GrantCase{Permission::Microphone, u"https://console.corp.example.evil.example/", false},
        GrantCase{Permission::Downloads, u"http://ads.example/", false},
        GrantCase{Permission::Microphone, u"about:blank", false},
        GrantCase{Permission::Notifications, u"http://console.corp.example/desk/", false},
        GrantCase{Permission::Autoplay, u"https://console.corp.example.evil.example/", false},
        GrantCase{Permission::Notifications, u"file:///tmp/console.html", false},
        GrantCase{Permission::Autoplay, u"about:blank", false},
        GrantCase{Permission::Notifications, u"", false}));

struct OriginSetup {
  std::u16string_view commandLine, consoleAddress, trusted;
};

class ConsoleOriginsTest : public testing::ClientFixture,
                           public ::testing::WithParamInterface<OriginSetup> {};

// The permission rule trusts exactly whom the command channel lets drive the shell.
TEST_P(ConsoleOriginsTest, AreTheOriginsWhoseCommandsTheShellCarriesOut) {
  const OriginSetup& setup = GetParam();
  fake.commandLine = std::u16string(setup.commandLine);
  fake.consoleAddress = std::u16string(setup.consoleAddress);
  fake.trustedOrigins = std::u16string(setup.trusted);
  Create().Form_Load();
  const auto origins =
      bridge::ConsoleOrigins(setup.commandLine, setup.consoleAddress, setup.trusted);
  int granted = 0;
  for (std::u16string_view sender :
       {u"http://127.0.0.1:8765/console.html", u"http://localhost:8765/",
        u"http://console.corvane.example/login.php", u"https://login.sso.example/other",
        u"https://console.corp.example/desk/", u"http://console.corp.example/desk/",
        u"https://b.example:8443/x", u"https://b.example/x", u"http://c.example/",
        u"http://cdn.example/"}) {
    SCOPED_TRACE(fake::Utf8(sender));
    fake.caption = u"Old caption";
    fake.navigationSender = std::u16string(sender);
    fake.Navigate(std::u16string(sender) + u"[CMD]setwndtitle,T");
    const bool grants = bridge::Grants(Permission::Notifications, sender, origins);
    EXPECT_EQ(fake.caption == u"T", grants);
    granted += grants;
  }
  // Both sides agreeing on nobody would prove nothing.
  EXPECT_GE(granted, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Setups, ConsoleOriginsTest,
    ::testing::Values(OriginSetup{u"http://127.0.0.1:8765/start", u"", u""},
                      OriginSetup{u"", u"https://login.sso.example/start",
                                  u"https://console.corp.example, http://cdn.example"},
                      OriginSetup{u"", u"", u"https://b.example:8443;http://c.example"}));

TEST(PermissionRule, LogsEachRefusalOnceAtInfoWithItsOriginOnly) {
  std::vector<std::pair<log::Level, std::string>> lines;
  log::ResetForTests();
  log::SetThreshold(log::Level::Info);
  log::SetSink({[&](log::Level level, std::string_view line) { lines.emplace_back(level, line); },
                [] { return std::chrono::steady_clock::time_point{}; }});
  bridge::PermissionRule rule(kConsole);
  EXPECT_TRUE(rule.Decide(Permission::Notifications, u"http://127.0.0.1:8765/a"));
  EXPECT_FALSE(rule.Decide(Permission::Camera, u"http://127.0.0.1:8765/a?code=SECRET"));
  EXPECT_FALSE(rule.Decide(Permission::Camera, u"http://127.0.0.1:8765/b"));
  EXPECT_FALSE(rule.Decide(Permission::Notifications, u"http://ads.example/?SECRET"));
  EXPECT_FALSE(rule.Decide(Permission::Autoplay, u"http://ads.example/"));
  for (int i = 0; i < 100; ++i) {
    const std::string host = "http://h" + std::to_string(i) + ".example/";
    EXPECT_FALSE(rule.Decide(Permission::Geolocation, std::u16string(host.begin(), host.end())));
  }
  log::ResetForTests();
  ASSERT_EQ(lines.size(), bridge::PermissionRule::kRefusalsNamed + 1);
  for (const auto& [level, line] : lines) {
    EXPECT_EQ(level, log::Level::Info) << line;
    EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
  }
  EXPECT_NE(lines[0].second.find("camera permission was refused to http://127.0.0.1:8765"),
            std::string::npos)
      << lines[0].second;
  EXPECT_NE(lines[1].second.find("notifications permission was refused to http://ads.example:80"),
            std::string::npos)
      << lines[1].second;
  EXPECT_NE(lines[2].second.find("autoplay"), std::string::npos) << lines[2].second;
  EXPECT_NE(lines.back().second.find("further permission requests"), std::string::npos);
}

}  // namespace
}  // namespace corvane
