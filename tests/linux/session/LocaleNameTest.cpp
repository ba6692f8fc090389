#include <gtest/gtest.h>

#include <map>
#include <string>

#include "session/LocaleName.h"

namespace corvane::linuxdesk {
namespace {

// One reading of a locale name decides both the string table and the code page, so the tray's
// texts are never in a language the code page cannot write.
TEST(LocaleName, DecidesStringLanguageAndCodePageAlike) {
  const struct {
    const char* locale;
    std::uint16_t language;
    int codePage;
  } cases[] = {
      {"zh_CN", 2052, 936},
      {"zh_cn", 2052, 936},
      {"zh_cn.UTF-8", 2052, 936},
      {"zh-CN", 2052, 936},
      {"ZH_CN.utf8@x", 2052, 936},
      {"zh_SG", 2052, 936},
      {"zh_SG.GBK", 2052, 936},
      {"zh_TW", 1028, 950},
      {"zh_TW.Big5", 1028, 950},
      {"zh_TW.UTF-8", 1028, 950},
      {"zh_TW@euro", 1028, 950},
      {"zh_HK", 3076, 950},
      {"zh_HK.Big5-HKSCS", 3076, 950},
      {"zh_MO.UTF-8", 1033, 1252},
      {"zh", 1033, 1252},
      {"zh_CNX", 1033, 1252},
      {"en_US@euro", 1033, 1252},
      {"en_US.UTF-8", 1033, 1252},
      {"de_DE", 1033, 1252},
      {"C", 1033, 1252},
      {"C.UTF-8", 1033, 1252},
      {"POSIX", 1033, 1252},
      {"", 1033, 1252},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringLanguageOf(c.locale), c.language) << c.locale;
    EXPECT_EQ(CodePageForLocale(c.locale), c.codePage) << c.locale;
  }
}

TEST(LocaleName, KeepsLanguageAndTerritoryOnly) {
  const struct {
    const char* locale;
    const char* language;
    const char* territory;
  } cases[] = {
      {"zh_TW.UTF-8@euro", "zh", "TW"}, {"Zh-tw", "zh", "TW"},
      {"sr_RS@latin", "sr", "RS"},      {"C", "c", ""},
      {"de.UTF-8", "de", ""},           {"", "", ""},
  };
  for (const auto& c : cases) {
    const LocaleName name = ParseLocaleName(c.locale);
    EXPECT_EQ(name.language, c.language) << c.locale;
    EXPECT_EQ(name.territory, c.territory) << c.locale;
  }
}

TEST(LocaleText, TakesLcAllThenTheCategoryThenLang) {
  std::map<std::string, std::string> env;
  auto lookup = [&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(LocaleText(lookup, kStringsCategory), "");
  env["LANG"] = "de_DE.UTF-8";
  EXPECT_EQ(LocaleText(lookup, kStringsCategory), "de_DE.UTF-8");
  env["LC_MESSAGES"] = "zh_TW.UTF-8";
  EXPECT_EQ(LocaleText(lookup, kStringsCategory), "zh_TW.UTF-8");
  // Each decision reads its own category.
  EXPECT_EQ(LocaleText(lookup, kCodePageCategory), "de_DE.UTF-8");
  env["LC_CTYPE"] = "zh_CN.GBK";
  EXPECT_EQ(LocaleText(lookup, kCodePageCategory), "zh_CN.GBK");
  env["LC_ALL"] = "";  // an empty value counts as unset
  EXPECT_EQ(LocaleText(lookup, kStringsCategory), "zh_TW.UTF-8");
  env["LC_ALL"] = "zh_CN.UTF-8";
  EXPECT_EQ(LocaleText(lookup, kStringsCategory), "zh_CN.UTF-8");
  EXPECT_EQ(LocaleText(lookup, kCodePageCategory), "zh_CN.UTF-8");
}

}  // namespace
}  // namespace corvane::linuxdesk
