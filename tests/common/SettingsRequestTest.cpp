// "--settings" on the command line, alone or with the start address it should report on.

#include <gtest/gtest.h>

#include <string>

#include "common/CommandLineOptions.h"

namespace corvane::startup {
namespace {

TEST(SettingsRequest, TheWordAloneOrBeforeAnAddress) {
  const struct {
    std::string text;
    Request request;
    std::string address;
  } cases[] = {
      {"--settings", Request::Settings, ""},
      {"--settings http://a.example/x", Request::Settings, "http://a.example/x"},
      {"--settings   http://a.example/ b", Request::Settings, "http://a.example/ b"},
      {"--settingsx", Request::UnknownOption, ""},
      {"--SETTINGS", Request::UnknownOption, ""},
      {" --settings", Request::NotAnAddress, ""},
      {"http://a.example/--settings", Request::Start, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(RequestOf(k.text), k.request);
    EXPECT_EQ(SettingsAddress(k.text), k.address);
    const std::u16string wide(k.text.begin(), k.text.end());
    EXPECT_EQ(RequestOf(wide), k.request);
    EXPECT_EQ(SettingsAddress(wide), std::u16string(k.address.begin(), k.address.end()));
  }
  EXPECT_NE(Answer(Request::Help).find("--settings"), std::string::npos);
}

}  // namespace
}  // namespace corvane::startup
