#include <gtest/gtest.h>

#include <filesystem>

#include "LocaleRules.h"
#include "ProcessInfo.h"
#include "TextConversion.h"

namespace corvane::linuxwin {
namespace {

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
