#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Client.h"
#include "fake/FakePlatform.h"
#include "hooks/WndHookManager.h"
#include "hooks/WndHookManagerForTests.h"
#include "unit/ClientTestAccess.h"
#include "unit/TrayTestSupport.h"

namespace corvane {
namespace {

using tray::testing::BytesAt;
using tray::testing::Int32At;
using tray::testing::SingleByteField;

class TrayIcon : public ::testing::Test {
 protected:
  TrayIcon() {
    hooks::WndHookManager::ResetForTests();
    fake.caption = u"Corvane";
    fake.normalIconPicture = IconPicture{fake::kAppIconHandle};
    fake.grayIconPicture = IconPicture{fake::kGrayIconHandle};
    client = std::make_unique<Client>(fake.Wiring());
  }
  ~TrayIcon() override {
    client.reset();
    hooks::WndHookManager::ResetForTests();
  }

  const std::vector<std::uint8_t>& LastRecord() { return fake.trayRecords.back(); }

  fake::FakePlatform fake;
  std::unique_ptr<Client> client;
};

TEST_F(TrayIcon, AddSendsTheWholeRecordWithCaptionAndWindowIcon) {
  client->F_TrayAdd();
  ASSERT_EQ(fake.trayMessages, std::vector<std::uint32_t>{platform::NIM_ADD});
  const auto& form = LastRecord();
  ASSERT_EQ(form.size(), 488u);
  EXPECT_EQ(Int32At(form, 0), 488);
  EXPECT_EQ(Int32At(form, 4), fake.hwnd);
  EXPECT_EQ(Int32At(form, 8), 0);
  EXPECT_EQ(Int32At(form, 12), 7);
  EXPECT_EQ(Int32At(form, 16), 2025);
  EXPECT_EQ(Int32At(form, 20), fake::kAppIconHandle);
  EXPECT_EQ(BytesAt(form, 24, 128), SingleByteField("Corvane", 128));
  EXPECT_EQ(BytesAt(form, 152, 336), std::string(336, '\0'));
}

TEST_F(TrayIcon, EachModifyCarriesOnlyItsOwnFlagAndKeepsEarlierFields) {
  client->F_TrayAdd();
  client->F_TrayBalloon(u"Title", u"Balloon text");
  {
    const auto& form = LastRecord();
    EXPECT_EQ(fake.trayMessages.back(), platform::NIM_MODIFY);
    EXPECT_EQ(Int32At(form, 12), 16);
    EXPECT_EQ(BytesAt(form, 420, 64), SingleByteField("Title", 64));
    EXPECT_EQ(BytesAt(form, 160, 256), SingleByteField("Balloon text", 256));
    EXPECT_EQ(Int32At(form, 416), 10003);
    EXPECT_EQ(Int32At(form, 484), 1);
    EXPECT_EQ(BytesAt(form, 24, 128), SingleByteField("Corvane", 128));
  }

  // After the balloon, tip and icon changes carry no balloon bit, so it is not shown again.
  client->F_TraySetTip(u"New tip");
  EXPECT_EQ(fake.trayMessages.back(), platform::NIM_MODIFY);
  EXPECT_EQ(Int32At(LastRecord(), 12), 4);
  EXPECT_EQ(BytesAt(LastRecord(), 24, 128), SingleByteField("New tip", 128));
  EXPECT_EQ(BytesAt(LastRecord(), 420, 64), SingleByteField("Title", 64));

  client->F_TraySetIcon(IconPicture{fake::kGrayIconHandle});
  EXPECT_EQ(fake.trayMessages.back(), platform::NIM_MODIFY);
  EXPECT_EQ(Int32At(LastRecord(), 12), 2);
  EXPECT_EQ(Int32At(LastRecord(), 20), fake::kGrayIconHandle);
  EXPECT_EQ(BytesAt(LastRecord(), 24, 128), SingleByteField("New tip", 128));
  EXPECT_EQ(Int32At(LastRecord(), 0), 488);
  EXPECT_EQ(Int32At(LastRecord(), 4), fake.hwnd);
}

TEST_F(TrayIcon, SetIconWithoutPictureSendsNothing) {
  client->F_TrayAdd();
  client->F_TraySetIcon(std::nullopt);
  EXPECT_EQ(fake.trayMessages.size(), 1u);
}

TEST_F(TrayIcon, RemovalSendsDeleteWithNoFlagsAndTheRecordAsLeft) {
  client->F_TrayAdd();
  client->F_TraySetTip(u"Tip");
  ClientTestAccess::RemoveTrayIcon(*client);
  EXPECT_EQ(fake.trayMessages.back(), platform::NIM_DELETE);
  const auto& form = LastRecord();
  EXPECT_EQ(Int32At(form, 12), 0);
  EXPECT_EQ(Int32At(form, 4), fake.hwnd);
  EXPECT_EQ(Int32At(form, 8), 0);
  EXPECT_EQ(Int32At(form, 0), 488);
  EXPECT_EQ(BytesAt(form, 24, 128), SingleByteField("Tip", 128));
}

TEST_F(TrayIcon, LongTipAndBalloonAreCutToTheirFieldsWithATerminatingZero) {
  client->F_TrayAdd();
  client->F_TraySetTip(std::u16string(200, u't'));
  EXPECT_EQ(BytesAt(LastRecord(), 24, 128), std::string(127, 't') + '\0');
  client->F_TrayBalloon(std::u16string(64, u'h'), std::u16string(256, u'b'));
  EXPECT_EQ(BytesAt(LastRecord(), 420, 64), std::string(63, 'h') + '\0');
  EXPECT_EQ(BytesAt(LastRecord(), 160, 256), std::string(255, 'b') + '\0');
}

TEST_F(TrayIcon, UnrecognisedIconStylesChangeNothing) {
  client->F_TrayAdd();
  for (const std::u16string style : {u"Normal", u"GRAY", u" gray", u"", u"gray ", u"grey"}) {
    fake.log.Clear();
    client->F_SetIconStyle(style);
    EXPECT_TRUE(fake.log.Named("Form.SetIcon").empty()) << fake::Utf8(style);
    EXPECT_EQ(fake.icon, IconPicture{fake::kAppIconHandle}) << fake::Utf8(style);
    EXPECT_EQ(fake.trayMessages.size(), 1u) << fake::Utf8(style);
  }
}

TEST_F(TrayIcon, GrayThenNormalSetsWindowIconFirstThenTheTray) {
  client->F_TrayAdd();
  client->F_SetIconStyle(u"gray");
  EXPECT_EQ(fake.icon, IconPicture{fake::kGrayIconHandle});
  EXPECT_EQ(Int32At(LastRecord(), 20), fake::kGrayIconHandle);
  EXPECT_EQ(Int32At(LastRecord(), 12), 2);
  EXPECT_LT(fake.log.Find("Form.SetIcon(49)"), fake.log.Find("Shell_NotifyIconA(1,488)"));

  client->F_SetIconStyle(u"normal");
  EXPECT_EQ(fake.icon, IconPicture{fake::kAppIconHandle});
  EXPECT_EQ(Int32At(LastRecord(), 20), fake::kAppIconHandle);
  EXPECT_EQ(fake.trayMessages.size(), 3u);
}

TEST_F(TrayIcon, StyleWhoseImageHolderIsEmptyChangesNothing) {
  fake.grayIconPicture.reset();
  client->F_TrayAdd();
  EXPECT_THROW(client->F_SetIconStyle(u"gray"), Failure);
  EXPECT_EQ(fake.icon, IconPicture{fake::kAppIconHandle});
  EXPECT_EQ(fake.trayMessages.size(), 1u);
}

TEST_F(TrayIcon, DoubleByteCaptionReachesTheTipWhole) {
  fake.doubleByteCodePage = true;
  fake.caption = u"Corvane \x5BA2\x670D";
  client->F_TrayAdd();
  const std::string tip = BytesAt(LastRecord(), 24, 128);
  EXPECT_EQ(tip.substr(0, 13), std::string("Corvane ") + "\x93\x86\xA2\xCF" + '\0');
}

}  // namespace
}  // namespace corvane
