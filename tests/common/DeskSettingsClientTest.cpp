// The merged settings as the window runs with them: the console opens on the administrator's
// address, an origin the system file trusts drives the shell, and one that only the user's file
// names does not.

#include <gtest/gtest.h>

#include <string>

#include "common/DeskSettings.h"
#include "unit/ClientTestSupport.h"

namespace corvane::settings {
namespace {

std::u16string Ascii(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

using DeskSettingsClient = testing::ClientFixture;

TEST_F(DeskSettingsClient, OnlyTheAdministratorsOriginsJoinTheConsoles) {
  Inputs inputs;
  inputs.defaults = BuiltInDefaults();
  inputs.admin = LayerFromKeyFile({SourceKind::SystemFile, "/etc/xdg/corvane/corvane.conf"},
                                  "[Corvane]\nConsoleUrl=https://login.sso.example/start\n"
                                  "TrustedOrigins=https://console.corp.example\n");
  inputs.user = LayerFromKeyFile({SourceKind::UserFile, "/home/a/.config/corvane/corvane.conf"},
                                 "[Corvane]\nTrustedOrigins=https://evil.example\n");
  const Effective effective = Resolve(inputs);
  fake.consoleAddress = Ascii(effective.consoleUrl.text);
  fake.trustedOrigins = Ascii(effective.trustedOrigins.text);

  fake.raiseNavigationEvents = true;
  Client& client = Loaded();
  EXPECT_EQ(fake::Utf8(testing::Access::url(client)),
            "https://login.sso.example/start?v=vista&ver=107");
  const struct {
    std::u16string_view sender;
    bool carriedOut;
  } cases[] = {
      {u"https://login.sso.example/start", true},
      {u"https://console.corp.example/desk/", true},
      {u"https://evil.example/", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(fake::Utf8(k.sender));
    fake.caption = u"Old caption";
    fake.navigationSender = std::u16string(k.sender);
    EXPECT_TRUE(fake.Navigate(u"https://console.corp.example/desk/[CMD]setwndtitle,T"));
    EXPECT_EQ(fake.caption, k.carriedOut ? u"T" : u"Old caption");
  }
}

}  // namespace
}  // namespace corvane::settings
