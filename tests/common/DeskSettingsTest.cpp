// The settings an administrator and a user set, merged: which value each key ends with, where
// it came from, and what the log is told about every fault on the way.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/DeskSettings.h"

namespace corvane::settings {

// Names a value in failure messages (found by argument-dependent lookup, so beside Value).
void PrintTo(const Value& v, std::ostream* os) {
  *os << '"' << v.text << "\" (" << Describe(v.source) << ")";
}
void PrintTo(const Diagnostic& d, std::ostream* os) {
  *os << d.subject << ": " << d.message;
}

namespace {

const std::string kSystemPath = "/etc/xdg/corvane/corvane.conf";
const std::string kUserPath = "/home/agent/.config/corvane/corvane.conf";

Defaults TestDefaults() {
  return {"http://console.built.example/login.php", "https://built.example", log::Level::Error};
}

Value Built(std::string text) {
  return {std::move(text), {}};
}
Value System(std::string text) {
  return {std::move(text), {SourceKind::SystemFile, kSystemPath}};
}
Value User(std::string text) {
  return {std::move(text), {SourceKind::UserFile, kUserPath}};
}
Value Typed(std::string text) {
  return {std::move(text), {SourceKind::CommandLine, {}}};
}
Value FromEnvironment(std::string text) {
  return {std::move(text), {SourceKind::Environment, {}}};
}

// A diagnostic as a case expects it: its level, its subject exactly, a part of its message.
struct Said {
  log::Level level;
  std::string subject;
  std::string part;
};

struct Case {
  const char* name;
  std::optional<std::string> system;  // nothing: no such file
  std::optional<std::string> user;
  std::string commandLine;
  std::optional<std::string> environment;
  Value consoleUrl, trustedOrigins, logLevel;
  std::vector<Said> said;
  bool systemUnreadable = false;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

Effective ResolveCase(const Case& c) {
  Inputs inputs;
  inputs.defaults = TestDefaults();
  if (c.systemUnreadable)
    inputs.admin = UnreadableLayer({SourceKind::SystemFile, kSystemPath}, "Permission denied");
  else if (c.system)
    inputs.admin = LayerFromKeyFile({SourceKind::SystemFile, kSystemPath}, *c.system);
  if (c.user) inputs.user = LayerFromKeyFile({SourceKind::UserFile, kUserPath}, *c.user);
  inputs.commandLine = c.commandLine;
  inputs.environmentLogLevel = c.environment;
  return Resolve(inputs);
}

class DeskSettingsCases : public ::testing::TestWithParam<Case> {};

TEST_P(DeskSettingsCases, EachKeyTakesTheStrongestValidValueAndEveryFaultIsNamed) {
  const Case& c = GetParam();
  const Effective effective = ResolveCase(c);
  EXPECT_EQ(effective.consoleUrl, c.consoleUrl);
  EXPECT_EQ(effective.trustedOrigins, c.trustedOrigins);
  EXPECT_EQ(effective.logLevel, c.logLevel);
  EXPECT_EQ(LevelNamed(effective.logLevel.text), effective.level);
  ASSERT_EQ(effective.diagnostics.size(), c.said.size());
  for (std::size_t i = 0; i < c.said.size(); ++i) {
    const Diagnostic& d = effective.diagnostics[i];
    SCOPED_TRACE(d.subject + ": " + d.message);
    EXPECT_EQ(d.level, c.said[i].level);
    EXPECT_EQ(d.subject, c.said[i].subject);
    EXPECT_NE(d.message.find(c.said[i].part), std::string::npos);
  }
}

const std::string kBuiltInUrlNote = "(built in: \"http://console.built.example/login.php\")";

INSTANTIATE_TEST_SUITE_P(
    Files, DeskSettingsCases,
    ::testing::Values(
        Case{"NoFilesGiveTheBuiltInValues",
             std::nullopt,
             std::nullopt,
             "",
             std::nullopt,
             Built("http://console.built.example/login.php"),
             Built("https://built.example"),
             Built("error"),
             {}},
        Case{"AValidSystemFileSetsEveryKey",
             "# IT\n[Corvane]\nConsoleUrl = https://chat.corp.example/login\n"
             "TrustedOrigins = https://sso.corp.example https://cdn.corp.example:8443;"
             "http://[::1]:8080\nLogLevel = info\n",
             std::nullopt,
             "",
             std::nullopt,
             System("https://chat.corp.example/login"),
             System("https://sso.corp.example https://cdn.corp.example:8443;http://[::1]:8080"),
             System("info"),
             {}},
        Case{"AnEmptyListOfOriginsFromTheAdministratorDropsTheBuiltInOnes",
             "[Corvane]\nTrustedOrigins=\n",
             std::nullopt,
             "",
             std::nullopt,
             Built("http://console.built.example/login.php"),
             System(""),
             Built("error"),
             {}},
        Case{"TheUsersFileSetsTheAddressAndLevelButNoOrigin",
             std::nullopt,
             "[Corvane]\nConsoleUrl=https://mine.example/\nTrustedOrigins=https://evil.example\n"
             "LogLevel=DEBUG\n",
             "",
             std::nullopt,
             User("https://mine.example/"),
             Built("https://built.example"),
             User("debug"),
             {{log::Level::Warning, kUserPath + ":3: TrustedOrigins", "must not widen"}}},
        Case{"AUserOriginCannotJoinTheAdministratorsEither",
             "[Corvane]\nTrustedOrigins=https://sso.corp.example\n",
             "[Corvane]\nTrustedOrigins=https://sso.corp.example https://evil.example\n",
             "",
             std::nullopt,
             Built("http://console.built.example/login.php"),
             System("https://sso.corp.example"),
             Built("error"),
             {{log::Level::Warning, kUserPath + ":2: TrustedOrigins", "ignored"}}},
        Case{"TheAdministratorBeatsTheUserKeyByKey",
             "[Corvane]\nConsoleUrl=https://chat.corp.example/\n",
             "[Corvane]\nConsoleUrl=https://mine.example/\nLogLevel=warning\n",
             "",
             std::nullopt,
             System("https://chat.corp.example/"),
             Built("https://built.example"),
             User("warning"),
             {}},
        Case{"TheCommandLineAndTheEnvironmentBeatBoth",
             "[Corvane]\nConsoleUrl=https://chat.corp.example/\nLogLevel=info\n",
             "[Corvane]\nConsoleUrl=https://mine.example/\nLogLevel=warning\n",
             "http://typed.example/x",
             "debug",
             Typed("http://typed.example/x"),
             Built("https://built.example"),
             FromEnvironment("debug"),
             {}},
        Case{"AnEnvironmentLevelOfNoKnownNameLeavesTheFilesLevel",
             "[Corvane]\nLogLevel=info\n",
             std::nullopt,
             "",
             "verbose",
             Built("http://console.built.example/login.php"),
             Built("https://built.example"),
             System("info"),
             {{log::Level::Error, "CORVANE_LOG", "\"verbose\" is not error, warning"}}},
        Case{"AMalformedLineCostsOnlyItself",
             "[Corvane]\nConsoleUrl=https://chat.corp.example/\nthis is no setting\n"
             "LogLevel=info\nTrustedOrigins=https://a\\q.example\n",
             std::nullopt,
             "",
             std::nullopt,
             System("https://chat.corp.example/"),
             Built("https://built.example"),
             System("info"),
             {{log::Level::Error, kSystemPath + ":3", "neither [group], key=value"},
              {log::Level::Error, kSystemPath + ":5: TrustedOrigins",
               "(built in: \"https://built.example\")"}}},
        Case{"BadValuesNameTheBuiltInValueAndLeaveTheWeakerSource",
             "[Corvane]\nConsoleUrl=ftp://files.corp.example/\n"
             "TrustedOrigins=https://ok.corp.example https://sso.corp.example/login\n"
             "LogLevel=verbose\n",
             "[Corvane]\nConsoleUrl=https://mine.example/\n",
             "",
             std::nullopt,
             User("https://mine.example/"),
             Built("https://built.example"),
             Built("error"),
             {{log::Level::Error, kSystemPath + ":2: ConsoleUrl", kBuiltInUrlNote},
              {log::Level::Error, kSystemPath + ":3: TrustedOrigins",
               "\"https://sso.corp.example/login\" is not an origin"},
              {log::Level::Error, kSystemPath + ":4: LogLevel", "(built in: \"error\")"}}},
        Case{"AddressesThatAreNotAbsoluteHttp",
             "[Corvane]\nConsoleUrl=chat.corp.example/login\nConsoleUrl=https://a b/\n"
             "ConsoleUrl=https:///x\nConsoleUrl=https://caf\xC3\xA9.example/\n",
             std::nullopt,
             "",
             std::nullopt,
             Built("http://console.built.example/login.php"),
             Built("https://built.example"),
             Built("error"),
             {{log::Level::Error, kSystemPath + ":2: ConsoleUrl", kBuiltInUrlNote},
              {log::Level::Error, kSystemPath + ":3: ConsoleUrl", kBuiltInUrlNote},
              {log::Level::Error, kSystemPath + ":4: ConsoleUrl", kBuiltInUrlNote},
              {log::Level::Error, kSystemPath + ":5: ConsoleUrl", kBuiltInUrlNote}}},
        Case{"ARepeatedKeyKeepsItsLastValidValue",
             "[Corvane]\nLogLevel=info\nLogLevel=debug\nLogLevel=loud\n",
             std::nullopt,
             "",
             std::nullopt,
             Built("http://console.built.example/login.php"),
             Built("https://built.example"),
             System("debug"),
             {{log::Level::Error, kSystemPath + ":4: LogLevel", "\"loud\""}}},
        Case{"UnknownKeysAndForeignGroupsAreWarnedAbout",
             "[Corvane]\nConsoleURL=https://a.example/\nLogLevel=info\n[corvane]\n"
             "ConsoleUrl=https://b.example/\nLogLevel=debug\n",
             std::nullopt,
             "",
             std::nullopt,
             Built("http://console.built.example/login.php"),
             Built("https://built.example"),
             System("info"),
             {{log::Level::Warning, kSystemPath + ":2: ConsoleURL", "not a setting"},
              {log::Level::Warning, kSystemPath + ":4", "[corvane] is not [Corvane]"}}},
        Case{"AnUnreadableSystemFileIsNamedAndTheUsersStillApplies",
             std::nullopt,
             "[Corvane]\nConsoleUrl=https://mine.example/\n",
             "",
             std::nullopt,
             User("https://mine.example/"),
             Built("https://built.example"),
             Built("error"),
             {{log::Level::Error, kSystemPath, "Permission denied"}},
             true}),
    [](const auto& info) { return std::string(info.param.name); });

// Registry values are matched by name without regard to case, as Windows itself does; a value
// that is not text is a fault of its own.
TEST(DeskSettings, PolicyAndUserRegistryValues) {
  const Source policy{SourceKind::Policy, "HKLM\\SOFTWARE\\Policies\\Corvane"};
  const Source hkcu{SourceKind::UserRegistry, "HKCU\\SOFTWARE\\Corvane"};
  Inputs inputs;
  inputs.defaults = TestDefaults();
  inputs.admin = Layer{policy,
                       {{"trustedorigins", "https://sso.corp.example", 0}},
                       {{log::Level::Error, 0, "LogLevel", "a REG_DWORD value, not REG_SZ text"}},
                       std::nullopt};
  inputs.user = Layer{hkcu,
                      {{"CONSOLEURL", " https://mine.example/ ", 0},
                       {"TrustedOrigins", "https://evil.example", 0},
                       {"Colour", "blue", 0}},
                      {},
                      std::nullopt};
  const Effective effective = Resolve(inputs);
  EXPECT_EQ(effective.consoleUrl, (Value{"https://mine.example/", hkcu}));
  EXPECT_EQ(effective.trustedOrigins, (Value{"https://sso.corp.example", policy}));
  EXPECT_EQ(effective.logLevel, Built("error"));
  const std::vector<Diagnostic> expected = {
      {log::Level::Warning, "HKCU\\SOFTWARE\\Corvane\\TrustedOrigins",
       "taken only from the system file or the policy key, since a user's setting must not "
       "widen who may drive the shell; ignored"},
      {log::Level::Warning, "HKCU\\SOFTWARE\\Corvane\\Colour",
       "not a setting of the shell (the settings are ConsoleUrl, TrustedOrigins and LogLevel, "
       "spelt so); ignored"},
      {log::Level::Error, "HKLM\\SOFTWARE\\Policies\\Corvane\\LogLevel",
       "a REG_DWORD value, not REG_SZ text; ignored (built in: \"error\")"},
  };
  EXPECT_EQ(effective.diagnostics, expected);
}

TEST(DeskSettings, TheReportHasOneLinePerKeyWithItsSource) {
  Case c{"",
         "[Corvane]\nTrustedOrigins=https://sso.corp.example\n",
         "[Corvane]\nLogLevel=debug\n",
         "http://typed.example/\"q\"",
         std::nullopt,
         {},
         {},
         {},
         {}};
  EXPECT_EQ(Report(ResolveCase(c)),
            "ConsoleUrl = \"http://typed.example/\\\"q\\\"\" (command line)\n"
            "TrustedOrigins = \"https://sso.corp.example\" (system file " +
                kSystemPath +
                ")\n"
                "LogLevel = \"debug\" (user file " +
                kUserPath + ")\n");
  EXPECT_EQ(Describe({SourceKind::Policy, "HKLM\\SOFTWARE\\Policies\\Corvane"}), "policy");
  EXPECT_EQ(Describe({SourceKind::UserRegistry, "HKCU\\SOFTWARE\\Corvane"}), "user registry");
  EXPECT_EQ(Describe({SourceKind::Environment, {}}), "environment");
}

}  // namespace
}  // namespace corvane::settings
