#include <gtest/gtest.h>

#include "bridge/ArgDecode.h"
#include "fake/FakePlatform.h"

namespace corvane::bridge {
namespace {

struct DecodeCase {
  std::u16string_view argument;
  std::u16string_view decoded;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << fake::Utf8(c.argument);
}

class F_DecodeArgTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(F_DecodeArgTest, UndoesExactlyTheSixEscapesInTheirOrder) {
  EXPECT_EQ(F_DecodeArg(GetParam().argument), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Table, F_DecodeArgTest,
    ::testing::Values(
        DecodeCase{u"", u""}, DecodeCase{u"Agent%20desk", u"Agent desk"},
        DecodeCase{u"a%20%20b", u"a  b"}, DecodeCase{u"1&lt;2 and 3&gt;2", u"1<2 and 3>2"},
        DecodeCase{u"1&amp;lt;2", u"1<2"}, DecodeCase{u"&amp;gt;", u">"},
        DecodeCase{u"&amp;quot;", u"\""}, DecodeCase{u"&amp;#039;", u"'"},
        DecodeCase{u"&amp;amp;", u"&amp;"}, DecodeCase{u"&&lt;", u"&<"},
        DecodeCase{u"Tom&#039;s", u"Tom's"}, DecodeCase{u"&quot;x&quot;", u"\"x\""},
        DecodeCase{u"%2520", u"%2520"}, DecodeCase{u"%2C%25%22%27%3C", u"%2C%25%22%27%3C"},
        DecodeCase{u"&AMP;", u"&AMP;"}, DecodeCase{u"&Lt;", u"&Lt;"},
        DecodeCase{u"&#39;&#34;&#x27;&apos;&nbsp;", u"&#39;&#34;&#x27;&apos;&nbsp;"},
        DecodeCase{u"100%20off", u"100 off"},
        // "%20" is undone before the entities, so an entity cannot build one.
        DecodeCase{u"%&amp;20", u"%&20"}, DecodeCase{u"\u4E2D%20\u6587", u"\u4E2D \u6587"}));

TEST(F_DecodeArg, LeavesItsArgumentUnchanged) {
  const std::u16string argument = u"a%20&amp;b";
  EXPECT_EQ(F_DecodeArg(argument), u"a &b");
  EXPECT_EQ(argument, u"a%20&amp;b");
}

}  // namespace
}  // namespace corvane::bridge
