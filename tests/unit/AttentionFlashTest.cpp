#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Client.h"
#include "fake/FakePlatform.h"
#include "hooks/WndHookManager.h"
#include "hooks/WndHookManagerForTests.h"
#include "unit/ClientTestAccess.h"
#include "unit/TrayTestSupport.h"

namespace corvane {
namespace {

using tray::testing::Int32At;

constexpr Handle kOtherWindow = 0x4321;

class AttentionFlash : public ::testing::Test {
 protected:
  AttentionFlash() {
    hooks::WndHookManager::ResetForTests();
    fake.grayIconPicture = IconPicture{fake::kGrayIconHandle};
    client = std::make_unique<Client>(fake.Wiring());
    ClientTestAccess::picBlank(*client) = IconPicture{fake::kBlankIconHandle};
    client->F_TrayAdd();
    // "flashicon" with another window in front.
    fake.flashEnabled = true;
    fake.foreground = kOtherWindow;
    fake.log.Clear();
  }
  ~AttentionFlash() override {
    client.reset();
    hooks::WndHookManager::ResetForTests();
  }

  // The tray icon each tick shows, or 0 for a tick that left the tray alone.
  std::vector<std::int32_t> Ticks(int count) {
    std::vector<std::int32_t> shown;
    for (int i = 0; i < count; ++i) {
      const std::size_t before = fake.trayRecords.size();
      client->c_flashTaskBar_Timer();
      shown.push_back(fake.trayRecords.size() == before ? 0 : Int32At(fake.trayRecords.back(), 20));
    }
    return shown;
  }
  bool& blinkOn() { return ClientTestAccess::blinkOn(*client); }

  fake::FakePlatform fake;
  std::unique_ptr<Client> client;
};

constexpr std::int32_t kApp = fake::kAppIconHandle;
constexpr std::int32_t kGray = fake::kGrayIconHandle;
constexpr std::int32_t kBlank = fake::kBlankIconHandle;

TEST_F(AttentionFlash, InFrontStopsTheTimerRestoresTheIconAndResetsThePhase) {
  fake.foreground = fake.hwnd;
  blinkOn() = true;
  EXPECT_EQ(Ticks(1), std::vector<std::int32_t>{kApp});
  EXPECT_FALSE(fake.flashEnabled);
  EXPECT_FALSE(blinkOn());
  EXPECT_EQ(fake.trayMessages.back(), platform::NIM_MODIFY);
  EXPECT_EQ(Int32At(fake.trayRecords.back(), 12), 2);
  EXPECT_TRUE(fake.log.Named("FlashWindow").empty());
}

TEST_F(AttentionFlash, ShownButNotInFrontFlashesTheTaskbarAndLeavesTheTray) {
  fake.visible = true;
  blinkOn() = true;
  EXPECT_EQ(Ticks(2), (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(fake.log.Named("FlashWindow"),
            (std::vector<std::string>{"FlashWindow(4660,true)", "FlashWindow(4660,true)"}));
  EXPECT_TRUE(blinkOn());
  EXPECT_TRUE(fake.flashEnabled);
}

TEST_F(AttentionFlash, HiddenBlinksBlankFirstUntilInFrontThenStartsBlankAgain) {
  fake.visible = false;
  EXPECT_EQ(Ticks(4), (std::vector<std::int32_t>{kBlank, kApp, kBlank, kApp}));
  EXPECT_TRUE(fake.log.Named("FlashWindow").empty());
  EXPECT_EQ(Ticks(1), std::vector<std::int32_t>{kBlank});

  fake.foreground = fake.hwnd;
  EXPECT_EQ(Ticks(1), std::vector<std::int32_t>{kApp});
  EXPECT_FALSE(fake.flashEnabled);

  // The next "flashicon".
  fake.flashEnabled = true;
  fake.foreground = kOtherWindow;
  EXPECT_EQ(Ticks(2), (std::vector<std::int32_t>{kBlank, kApp}));
}

TEST_F(AttentionFlash, BlinksAndRestoresTheIconChosenByStyle) {
  client->F_SetIconStyle(u"gray");
  EXPECT_EQ(Ticks(3), (std::vector<std::int32_t>{kBlank, kGray, kBlank}));
  fake.foreground = fake.hwnd;
  EXPECT_EQ(Ticks(1), std::vector<std::int32_t>{kGray});
}

TEST_F(AttentionFlash, ShownDuringTheBlankPhaseKeepsTheTrayBlankUntilInFront) {
  EXPECT_EQ(Ticks(1), std::vector<std::int32_t>{kBlank});
  fake.visible = true;
  EXPECT_EQ(Ticks(2), (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(fake.log.Named("FlashWindow").size(), 2u);
  EXPECT_EQ(Int32At(fake.trayRecords.back(), 20), kBlank);
  fake.foreground = fake.hwnd;
  EXPECT_EQ(Ticks(1), std::vector<std::int32_t>{kApp});
}

TEST_F(AttentionFlash, AFailingStepEndsOnlyThatTick) {
  fake.log.FailOn("GetForegroundWindow", 1);
  EXPECT_EQ(Ticks(1), std::vector<std::int32_t>{0});
  EXPECT_FALSE(blinkOn());
  EXPECT_EQ(Ticks(1), std::vector<std::int32_t>{kBlank});
}

}  // namespace
}  // namespace corvane
