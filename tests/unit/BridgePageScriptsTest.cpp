#include <gtest/gtest.h>

#include <memory>

#include "app/Client.h"
#include "base/Failure.h"
#include "bridge/PageScripts.h"
#include "fake/FakePlatform.h"

namespace corvane::bridge {
namespace {

TEST(PageScripts, HaveTheirFixedTexts) {
  EXPECT_EQ(SetIdleTimeScript(0), u"try{setIdleTime(0);}catch(e){}");
  EXPECT_EQ(SetIdleTimeScript(2000), u"try{setIdleTime(2000);}catch(e){}");
  EXPECT_EQ(SetIdleTimeScript(4294967295u), u"try{setIdleTime(4294967295);}catch(e){}");
  EXPECT_EQ(LogoutScript(), u"try{logout('noConfirm');}catch(e){}");
  EXPECT_EQ(InsertSnapshot2Script(), u"try{setTimeout('insert_snapshot2()',1);}catch(e){}");
}

TEST(PageScripts, GetSnapshotParamTakesTheTextsInTheGivenOrder) {
  EXPECT_EQ(GetSnapshotParamScript(u"y", u"z", u"x"),
            u"try{getSnapshotParam('y','z','x');}catch(e){}");
  EXPECT_EQ(GetSnapshotParamScript(u"", u"z", u""), u"try{getSnapshotParam('','z','');}catch(e){}");
  EXPECT_EQ(GetSnapshotParamScript(u"it's", u"C:\\a", u"1\r\n2"),
            u"try{getSnapshotParam('it\\'s','C:\\\\a','1\\r\\n2');}catch(e){}");
}

struct EscapeCase {
  std::u16string_view text;
  std::u16string_view literal;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
  *os << fake::Utf8(c.text);
}

class EscapeForScriptLiteralTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeForScriptLiteralTest, EscapesTheSixCharactersOnly) {
  EXPECT_EQ(EscapeForScriptLiteral(GetParam().text), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EscapeForScriptLiteralTest,
    ::testing::Values(EscapeCase{u"", u""}, EscapeCase{u"plain text 123", u"plain text 123"},
                      EscapeCase{u"Tom's", u"Tom\\'s"}, EscapeCase{u"C:\\dir", u"C:\\\\dir"},
                      EscapeCase{u"\\'", u"\\\\\\'"}, EscapeCase{u"a\r\nb", u"a\\r\\nb"},
                      EscapeCase{u"\u2028\u2029", u"\\u2028\\u2029"},
                      EscapeCase{u"\"quoted\" <b>&amp;", u"\"quoted\" <b>&amp;"},
                      EscapeCase{u"\u4E2D\u6587\t", u"\u4E2D\u6587\t"}));

// How a script engine reads the content of an apostrophe literal back, for the escapes above;
// nothing when the content would end the literal or the line early.
std::optional<std::u16string> ReadLiteral(std::u16string_view content) {
  std::u16string out;
  for (std::size_t i = 0; i < content.size(); ++i) {
    const char16_t c = content[i];
    if (c == u'\'' || c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029')
      return std::nullopt;
    if (c != u'\\') {
      out += c;
      continue;
    }
    if (++i == content.size()) return std::nullopt;
    switch (content[i]) {
      case u'\\':
        out += u'\\';
        break;
      case u'\'':
        out += u'\'';
        break;
      case u'r':
        out += u'\r';
        break;
      case u'n':
        out += u'\n';
        break;
      case u'u': {
        const std::u16string hex(content.substr(i + 1, 4));
        if (hex.size() != 4) return std::nullopt;
        char16_t value = 0;
        for (char16_t h : hex) {
          value = static_cast<char16_t>(value * 16);
          if (h >= u'0' && h <= u'9')
            value = static_cast<char16_t>(value + (h - u'0'));
          else if (h >= u'a' && h <= u'f')
            value = static_cast<char16_t>(value + (h - u'a' + 10));
          else if (h >= u'A' && h <= u'F')
            value = static_cast<char16_t>(value + (h - u'A' + 10));
          else
            return std::nullopt;
        }
        out += value;
        i += 4;
        break;
      }
      default:
        return std::nullopt;  // an escape this shell never writes
    }
  }
  return out;
}

TEST(EscapeForScriptLiteral, ReadsBackAsTheOriginalText) {
  for (std::u16string_view text :
       {u"", u"'", u"\\", u"\\'", u"'\\''", u"end\\", u"x');alert(1);('", u"a\r\n\u2028\u2029b",
        u"\\u2028", u"%20 &amp; \"", u"\u4E2D'\u6587"}) {
    EXPECT_EQ(ReadLiteral(EscapeForScriptLiteral(text)), std::u16string(text)) << fake::Utf8(text);
  }
}

class RunPageScriptTest : public ::testing::Test {
 protected:
  fake::FakePlatform fake;
  std::unique_ptr<Client> client = std::make_unique<Client>(fake.Wiring());
};

TEST_F(RunPageScriptTest, RunsTheTextAsJavaScriptInThePageShown) {
  fake.documentLoaded = true;
  fake.log.Clear();
  client->RunPageScript(LogoutScript());
  EXPECT_EQ(fake.scripts, std::vector<std::u16string>{LogoutScript()});
  EXPECT_EQ(fake.log.Lines(), std::vector<std::string>{
                                  "wb.ExecScript(try{logout('noConfirm');}catch(e){},JavaScript)"});
}

TEST_F(RunPageScriptTest, FailsToItsCallerWhileNoPageIsLoaded) {
  fake.documentLoaded = false;
  EXPECT_THROW(client->RunPageScript(SetIdleTimeScript(0)), Failure);
  EXPECT_TRUE(fake.scripts.empty());
}

TEST_F(RunPageScriptTest, FailsToItsCallerWhenTheBrowserFails) {
  fake.documentLoaded = true;
  fake.log.FailOn("wb.ExecScript", 1);
  EXPECT_THROW(client->RunPageScript(InsertSnapshot2Script()), Failure);
  // Nothing is kept between calls: the next call reaches the browser again.
  client->RunPageScript(InsertSnapshot2Script());
  EXPECT_EQ(fake.scripts.size(), 1u);
}

}  // namespace
}  // namespace corvane::bridge
