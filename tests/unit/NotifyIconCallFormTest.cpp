#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/FakePlatform.h"
#include "tray/NotifyIconCallForm.h"
#include "unit/TrayTestSupport.h"

namespace corvane::tray {
namespace {

using testing::BytesAt;
using testing::Int32At;
using testing::SingleByteField;

class NotifyIconCallForm : public ::testing::Test {
 protected:
  std::vector<std::uint8_t> CallForm() {
    const auto form = ToCallForm(nid, wiring.services.codePage);
    return {form.begin(), form.end()};
  }

  fake::FakePlatform fake;
  platform::Platform wiring = fake.Wiring();
  NotifyIconData nid{};
};

TEST_F(NotifyIconCallForm, PutsEveryIntegerLittleEndianAtItsOffset) {
  nid.cbSize = 488;
  nid.hWnd = -2;
  nid.uID = 0x01020304;
  nid.uFlags = 7;
  nid.uCallbackMessage = 2025;
  nid.hIcon = 0x31;
  nid.dwState = 0x11223344;
  nid.dwStateMask = -1;
  nid.uTimeout = 10003;
  nid.dwInfoFlags = 1;
  const auto form = CallForm();
  ASSERT_EQ(form.size(), 488u);
  EXPECT_EQ(BytesAt(form, 0, 4), std::string("\xE8\x01\x00\x00", 4));
  EXPECT_EQ(BytesAt(form, 4, 4), "\xFE\xFF\xFF\xFF");
  EXPECT_EQ(BytesAt(form, 8, 4), "\x04\x03\x02\x01");
  EXPECT_EQ(Int32At(form, 12), 7);
  EXPECT_EQ(BytesAt(form, 16, 4), std::string("\xE9\x07\x00\x00", 4));
  EXPECT_EQ(Int32At(form, 20), 0x31);
  EXPECT_EQ(Int32At(form, 152), 0x11223344);
  EXPECT_EQ(Int32At(form, 156), -1);
  EXPECT_EQ(BytesAt(form, 416, 4), std::string("\x13\x27\x00\x00", 4));
  EXPECT_EQ(Int32At(form, 484), 1);
}

TEST_F(NotifyIconCallForm, UnsetRecordIsAllZeroBytes) {
  EXPECT_EQ(CallForm(), std::vector<std::uint8_t>(488, 0));
}

TEST(NotifyIconTextField, AppendsZeroThenSpacesAndCutsAtFieldLength) {
  struct Case {
    std::u16string text;
    std::u16string expected;  // the whole 8-unit field
  };
  const Case cases[] = {
      {u"", std::u16string(1, u'\0') + u"       "},
      {u"Hello", u"Hello" + std::u16string(1, u'\0') + u"  "},
      {u"1234567", u"1234567" + std::u16string(1, u'\0')},
      {u"12345678", u"12345678"},
      {u"123456789abc", u"12345678"},
      {u"ab\xD800", u"ab\xD800" + std::u16string(1, u'\0') + u"    "},
  };
  for (const Case& c : cases) {
    std::array<char16_t, 8> field;
    field.fill(u'x');
    FillTextField(field, c.text);
    EXPECT_EQ(std::u16string(field.begin(), field.end()), c.expected) << fake::Utf8(c.text);
  }
}

TEST_F(NotifyIconCallForm, FiveLetterTipIsLettersZeroAnd122Spaces) {
  FillTextField(nid.szTip, u"Hello");
  EXPECT_EQ(BytesAt(CallForm(), 24, 128), std::string("Hello") + '\0' + std::string(122, ' '));
}

// Each text field, with single-byte texts around its limit: up to one less than the field's
// size reaches the shell whole, longer texts are cut with a terminating zero in the last byte.
TEST_F(NotifyIconCallForm, SingleByteTextsAroundEachFieldLimit) {
  struct Field {
    const char* name;
    std::span<char16_t> units;
    std::size_t offset;
  };
  const Field fields[] = {
      {"szTip", nid.szTip, 24}, {"szInfo", nid.szInfo, 160}, {"szInfoTitle", nid.szInfoTitle, 420}};
  for (const Field& f : fields) {
    const std::size_t size = f.units.size();
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{1}, size - 2, size - 1, size, size + 1, size * 3}) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
      FillTextField(f.units, std::u16string(text.begin(), text.end()));
      EXPECT_EQ(BytesAt(CallForm(), f.offset, size), SingleByteField(text, size))
          << f.name << " with " << length << " characters";
    }
  }
}

TEST_F(NotifyIconCallForm, TextFieldsStayInsideTheirOwnBytes) {
  nid.dwState = 0x01010101;
  nid.dwStateMask = 0x02020202;
  nid.uTimeout = 0x03030303;
  nid.dwInfoFlags = 0x04040404;
  FillTextField(nid.szTip, std::u16string(500, u'T'));
  FillTextField(nid.szInfo, std::u16string(500, u'I'));
  FillTextField(nid.szInfoTitle, std::u16string(500, u'N'));
  const auto form = CallForm();
  EXPECT_EQ(Int32At(form, 152), 0x01010101);
  EXPECT_EQ(Int32At(form, 156), 0x02020202);
  EXPECT_EQ(Int32At(form, 416), 0x03030303);
  EXPECT_EQ(Int32At(form, 484), 0x04040404);
}

// Double-byte code page. U+4E46 converts to 0x81 0x86: its trail byte is also a lead byte, so
// character boundaries can only be found walking from the start.
TEST_F(NotifyIconCallForm, DoubleByteCharactersAreNeverSplitAtTheFieldEnd) {
  fake.doubleByteCodePage = true;
  const std::string cjk = "\x81\x86";
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* name;
    std::u16string text;
    std::string expected;  // the 128 bytes of szTip
  };
  const Case cases[] = {
      {"63 characters fit with their zero", std::u16string(63, u'\x4E46'),
       repeat(cjk, 63) + '\0' + ' '},
      {"64 characters give up the last one to the zero", std::u16string(64, u'\x4E46'),
       repeat(cjk, 63) + std::string(2, '\0')},
      {"a character straddling the field end is dropped", u"a" + std::u16string(64, u'\x4E46'),
       "a" + repeat(cjk, 63) + '\0'},
      {"the terminating zero does not split the last character",
       u"ab" + std::u16string(63, u'\x4E46'), "ab" + repeat(cjk, 62) + std::string(2, '\0')},
      {"single bytes then one double-byte character that fits",
       std::u16string(125, u'x') + u"\x4E46", std::string(125, 'x') + cjk + '\0'},
      {"unmappable and lone surrogates become the replacement", u"\xD800\xE9\xDC00",
       std::string("???") + '\0' + std::string(124, ' ')},
  };
  for (const Case& c : cases) {
    FillTextField(nid.szTip, c.text);
    EXPECT_EQ(BytesAt(CallForm(), 24, 128), c.expected) << c.name;
  }
}

TEST_F(NotifyIconCallForm, LoneSurrogatesAndSplitPairsReachTheShellTerminated) {
  for (const bool doubleByte : {false, true}) {
    fake.doubleByteCodePage = doubleByte;
    FillTextField(nid.szTip, std::u16string(300, u'\xDC00'));
    EXPECT_EQ(BytesAt(CallForm(), 24, 128), std::string(127, '?') + '\0');
    // A surrogate pair cut by the field end leaves its first half, which converts to one byte.
    FillTextField(nid.szInfoTitle, std::u16string(63, u'a') + u"\xD83D\xDE00");
    EXPECT_EQ(BytesAt(CallForm(), 420, 64), std::string(63, 'a') + '\0');
  }
}

}  // namespace
}  // namespace corvane::tray
