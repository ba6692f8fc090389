#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "LocaleRules.h"
#include "ProcessInfo.h"
#include "TextConversion.h"

namespace corvane::linuxwin {
namespace {

TEST(StringLanguageOf, PicksTheTableLanguageFromTheLocaleText) {
  const std::pair<const char*, std::uint16_t> cases[] = {
      {"zh_TW.UTF-8", 1028}, {"zh_TW", 1028},        {"zh_HK.UTF-8", 3076}, {"zh_CN.UTF-8", 2052},
      {"zh_SG.GBK", 2052},   {"zh_CN.utf8@x", 2052}, {"zh_MO.UTF-8", 1033}, {"zh", 1033},
      {"en_US.UTF-8", 1033}, {"de_DE", 1033},        {"C", 1033},           {"", 1033},
      {"POSIX", 1033}};
  for (const auto& [text, language] : cases) EXPECT_EQ(StringLanguageOf(text), language) << text;
}

TEST(LocaleText, TakesLcAllThenTheCategoryThenLang) {
  std::map<std::string, std::string> env;
  auto lookup = [&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(LocaleText(lookup, "LC_MESSAGES"), "");
  env["LANG"] = "de_DE.UTF-8";
  EXPECT_EQ(LocaleText(lookup, "LC_MESSAGES"), "de_DE.UTF-8");
  env["LC_MESSAGES"] = "zh_TW.UTF-8";
  EXPECT_EQ(LocaleText(lookup, "LC_MESSAGES"), "zh_TW.UTF-8");
  env["LC_ALL"] = "";  // an empty value counts as unset
  EXPECT_EQ(LocaleText(lookup, "LC_MESSAGES"), "zh_TW.UTF-8");
  env["LC_ALL"] = "zh_CN.UTF-8";
  EXPECT_EQ(LocaleText(lookup, "LC_MESSAGES"), "zh_CN.UTF-8");
}

TEST(KnownDecimalSeparator, FollowsLanguageAndTerritory) {
  const std::pair<const char*, char16_t> cases[] = {{"de_DE.UTF-8", u','},
                                                    {"fr_FR", u','},
                                                    {"pt_BR.UTF-8", u','},
                                                    {"ru_RU", u','},
                                                    {"de_CH.UTF-8", u'.'},
                                                    {"es_MX", u'.'},
                                                    {"en_US.UTF-8", u'.'},
                                                    {"zh_CN.UTF-8", u'.'},
                                                    {"ja_JP", u'.'},
                                                    {"C", u'.'},
                                                    {"", u'.'}};
  for (const auto& [text, separator] : cases)
    EXPECT_EQ(KnownDecimalSeparator(text), separator) << text;
}

TEST(DecimalSeparatorOf, DecidesWithoutAnInstalledLocale) {
  // Fresh machines have only C and C.UTF-8; the text still decides.
  EXPECT_EQ(DecimalSeparatorOf("de_DE.UTF-8"), u',');
  EXPECT_EQ(DecimalSeparatorOf("en_US.UTF-8"), u'.');
  EXPECT_EQ(DecimalSeparatorOf("C.UTF-8"), u'.');
  EXPECT_EQ(DecimalSeparatorOf(""), u'.');
}

TEST(LowerCaseText, LowersUnicodeAndKeepsLoneSurrogates) {
  EXPECT_EQ(LowerCaseText(u"FlashIcon"), u"flashicon");
  EXPECT_EQ(LowerCaseText(u"ÄÖÜ ΣΑΣ"), u"äöü σας");
  EXPECT_EQ(LowerCaseText(u"中文ABC"), u"中文abc");
  const std::u16string lone = {u'A', 0xD800, u'B', 0xDC01};
  const std::u16string expected = {u'a', 0xD800, u'b', 0xDC01};
  EXPECT_EQ(LowerCaseText(lone), expected);
  EXPECT_EQ(LowerCaseText(u"\U0001D400X"), u"\U0001D400x");
}

TEST(TextConversion, RoundTripsAndReplacesLoneSurrogates) {
  EXPECT_EQ(ToUtf16(ToUtf8(u"客服 \U0001F600")), u"客服 \U0001F600");
  const std::u16string lone = {u'a', 0xDC00};
  EXPECT_EQ(ToUtf8(lone), "a\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf16(std::string_view("a\xFF")), u"a\uFFFD");
  EXPECT_EQ(ToUtf16(static_cast<const char*>(nullptr)), u"");
}

TEST(CommandLineText, JoinsTheArgumentsAfterTheProgramByOneBlank) {
  const char* none[] = {"corvane"};
  EXPECT_EQ(CommandLineText(1, none), "");
  const char* one[] = {"corvane", "http://h/x?id=5"};
  EXPECT_EQ(CommandLineText(2, one), "http://h/x?id=5");
  const char* several[] = {"corvane", "\"C:\\pages\\a", "b.htm\"", "--display=:1"};
  EXPECT_EQ(CommandLineText(4, several), "\"C:\\pages\\a b.htm\" --display=:1");
}

TEST(ExecutableDirectory, IsTheDirectoryOfTheRunningProgram) {
  const std::string dir = ExecutableDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "corvane_linux_window_tests"));
}

}  // namespace
}  // namespace corvane::linuxwin
