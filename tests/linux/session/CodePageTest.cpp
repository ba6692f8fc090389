#include <gtest/gtest.h>

#include "session/CodePage.h"

namespace corvane::linuxdesk {
namespace {

struct Conversion {
  int codePage;
  std::u16string wide;
  std::string ansi;
};

class CodePageConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(CodePageConversion, ConvertsBothWays) {
  const auto& c = GetParam();
  auto page = MakeIconvCodePage(c.codePage);
  EXPECT_EQ(page->WideToAnsi(c.wide), c.ansi);
  EXPECT_EQ(page->AnsiToWide(c.ansi), c.wide);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CodePageConversion,
    ::testing::Values(Conversion{1252, u"Corvane", "Corvane"},
                      Conversion{1252, u"caf\u00e9 \u20ac", "caf\xe9 \x80"},
                      Conversion{1252, std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
                      Conversion{936, u"后台运行Corvane",
                                 "\xba\xf3\xcc\xa8\xd4\xcb\xd0\xd0"
                                 "Corvane"},
                      Conversion{936, u"是否退出", "\xca\xc7\xb7\xf1\xcd\xcb\xb3\xf6"},
                      Conversion{950, u"後臺運行", "\xab\xe1\xbb\x4f\xb9\x42\xa6\xe6"},
                      Conversion{950, u"系統", "\xa8\x74\xb2\xce"}));

TEST(CodePage, CharacterTheCodePageLacksBecomesOneQuestionMarkPerUnit) {
  const struct {
    int codePage;
    std::u16string wide;
    std::string ansi;
  } cases[] = {
      {1252, u"x\u4e2dy", "x?y"},  // a Chinese character in the Western code page
      {1252, u"\U0001F600!",
       "?"
       "?!"},                          // outside the BMP: two units
      {936, u"\u0e01t\u0e01", "?t?"},  // Thai, which GBK lacks
      {950, u"\u4eec\u00e9", "??"},    // a simplified-only character, an accent
      {1252, u"a\xd800z", "a?z"},      // lone high surrogate
      {1252, u"a\xdc00", "a?"},        // lone low surrogate at the end
      {936, u"\xd83d", "?"},           // a high surrogate alone
  };
  for (const auto& c : cases) {
    auto page = MakeIconvCodePage(c.codePage);
    EXPECT_EQ(page->WideToAnsi(c.wide), c.ansi) << c.codePage;
  }
}

TEST(CodePage, InvalidBytesBecomeQuestionMarksInsteadOfFailing) {
  auto gbk = MakeIconvCodePage(936);
  EXPECT_EQ(gbk->AnsiToWide("ab\xba"), u"ab?");  // a lead byte cut off at the end
  EXPECT_EQ(gbk->AnsiToWide("\xff"
                            "c"),
            u"?c");  // not a GBK byte
  auto western = MakeIconvCodePage(1252);
  EXPECT_EQ(western->AnsiToWide("x\x81y"), u"x?y");  // a hole in the Western table
}

TEST(CodePage, DoubleByteLeadBytesAreThoseOfGbkAndBig5Only) {
  auto gbk = MakeIconvCodePage(936), big5 = MakeIconvCodePage(950),
       western = MakeIconvCodePage(1252);
  for (int b = 0; b < 256; ++b) {
    const bool lead = b >= 0x81 && b <= 0xFE;
    EXPECT_EQ(gbk->IsDBCSLeadByte(static_cast<unsigned char>(b)), lead) << b;
    EXPECT_EQ(big5->IsDBCSLeadByte(static_cast<unsigned char>(b)), lead) << b;
    EXPECT_FALSE(western->IsDBCSLeadByte(static_cast<unsigned char>(b))) << b;
  }
}

TEST(CodePage, MakeCodePageChoosesFromTheLocaleText) {
  EXPECT_EQ(MakeCodePage("zh_CN.UTF-8")->WideToAnsi(u"系统"), "\xcf\xb5\xcd\xb3");
  EXPECT_EQ(MakeCodePage("zh_TW.UTF-8")->WideToAnsi(u"系統"), "\xa8\x74\xb2\xce");
  EXPECT_EQ(MakeCodePage("en_US.UTF-8")->WideToAnsi(u"系"), "?");
}

}  // namespace
}  // namespace corvane::linuxdesk
