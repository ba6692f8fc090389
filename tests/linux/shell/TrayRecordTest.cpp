#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "session/CodePage.h"
#include "shell/TrayRecord.h"
#include "tray/NotifyIconCallForm.h"

namespace corvane::linuxdesk {
namespace {

void Put32(std::vector<std::uint8_t>& r, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) r[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutText(std::vector<std::uint8_t>& r, std::size_t at, std::string_view text) {
  std::memcpy(r.data() + at, text.data(), text.size());
}

TEST(TrayRecord, ReadsEveryFieldAtItsOffset) {
  std::vector<std::uint8_t> r(488, 0);
  Put32(r, 0, 488);
  Put32(r, 4, 0x00012345);
  Put32(r, 8, 7);
  Put32(r, 12, 23);
  Put32(r, 16, 2025);
  Put32(r, 20, static_cast<std::uint32_t>(-3));
  const std::string tip = std::string("Tip\0", 4) + std::string(124, ' ');
  PutText(r, 24, tip);
  PutText(r, 160, "Body text");
  Put32(r, 416, 10003);
  PutText(r, 420, "Title");
  Put32(r, 484, 1);
  auto page = MakeIconvCodePage(1252);
  const auto record = ParseTrayRecord(r, *page);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->cbSize, 488u);
  EXPECT_EQ(record->hWnd, 0x12345);
  EXPECT_EQ(record->uID, 7);
  EXPECT_EQ(record->uFlags, 23u);
  EXPECT_EQ(record->uCallbackMessage, 2025);
  EXPECT_EQ(record->hIcon, -3);
  EXPECT_EQ(record->tip, u"Tip");  // the text ends at its zero byte, the padding is not text
  EXPECT_EQ(record->info, u"Body text");
  EXPECT_EQ(record->uTimeout, 10003);
  EXPECT_EQ(record->infoTitle, u"Title");
  EXPECT_EQ(record->dwInfoFlags, 1u);
}

// What the core sends is what the tray reads, Chinese texts in a double-byte code page included.
TEST(TrayRecord, ReadsBackWhatTheCoreWrites) {
  auto page = MakeIconvCodePage(936);
  tray::NotifyIconData nid;
  nid.cbSize = 488;
  nid.hWnd = 0x4242;
  nid.uFlags = 16;
  nid.uCallbackMessage = 2025;
  nid.hIcon = 3;
  tray::FillTextField(nid.szTip, u"Corvane客服系统");
  tray::FillTextField(nid.szInfoTitle, u"后台运行Corvane");
  tray::FillTextField(nid.szInfo, std::u16string(300, u'双'));  // longer than its field
  nid.uTimeout = 10003;
  nid.dwInfoFlags = 1;
  const auto bytes = tray::ToCallForm(nid, *page);
  const auto record = ParseTrayRecord(bytes, *page);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->hWnd, 0x4242);
  EXPECT_EQ(record->uFlags, 16u);
  EXPECT_EQ(record->tip, u"Corvane客服系统");
  EXPECT_EQ(record->infoTitle, u"后台运行Corvane");
  // 255 bytes hold 127 double-byte characters and the terminating zero.
  EXPECT_EQ(record->info, std::u16string(127, u'双'));
  EXPECT_EQ(record->uTimeout, 10003);
}

TEST(TrayRecord, TextWithoutZeroEndsAtItsField) {
  std::vector<std::uint8_t> r(488, 'x');
  auto page = MakeIconvCodePage(1252);
  const auto record = ParseTrayRecord(r, *page);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->tip, std::u16string(128, u'x'));
  EXPECT_EQ(record->info, std::u16string(256, u'x'));
  EXPECT_EQ(record->infoTitle, std::u16string(64, u'x'));
}

TEST(TrayRecord, AnsiTextIsReadInTheCodePage) {
  std::vector<std::uint8_t> r(488, 0);
  PutText(r, 24, "Corvane\xbf\xcd\xb7\xfe");  // "Corvane客服" in GBK
  PutText(r, 420, "\xba\xf3\xba");  // "后", then a lead byte whose trail byte was cut off
  auto page = MakeIconvCodePage(936);
  const auto record = ParseTrayRecord(r, *page);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->tip, u"Corvane客服");
  EXPECT_EQ(record->infoTitle, u"后?");
}

TEST(TrayRecord, ShortRecordIsRefused) {
  auto page = MakeIconvCodePage(1252);
  std::vector<std::uint8_t> r(487, 0);
  EXPECT_FALSE(ParseTrayRecord(r, *page));
  EXPECT_FALSE(ParseTrayRecord({}, *page));
}

}  // namespace
}  // namespace corvane::linuxdesk
