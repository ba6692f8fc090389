#include <gtest/gtest.h>

#include "window/LocaleRules.h"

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

}  // namespace
}  // namespace corvane::linuxwin
