#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "keys/XKeyboardHook.h"
#include "support/DeskTestSupport.h"

namespace corvane::linuxdesk {
namespace {

using namespace std::chrono_literals;

struct Seen {
  int nCode;
  WParam message;
  platform::KBDLLHOOKSTRUCT record;
};
std::vector<Seen> g_seen;
platform::KeyboardHook* g_hook = nullptr;

LResult Proc(std::int32_t nCode, WParam wParam, LParam lParam) {
  platform::KBDLLHOOKSTRUCT record;
  g_hook->RtlMoveMemory(&record, lParam, sizeof record);
  g_seen.push_back({nCode, wParam, record});
  return g_hook->CallNextHookEx(0, nCode, wParam, lParam);
}

// The events of the keys a test pressed; keys pressed by anyone else on the display are left out.
std::vector<std::pair<std::uint32_t, int>> Keys(std::initializer_list<std::uint32_t> only) {
  std::vector<std::pair<std::uint32_t, int>> out;
  for (const auto& s : g_seen)
    for (auto vk : only)
      if (s.record.vkCode == vk) out.emplace_back(vk, static_cast<int>(s.message));
  return out;
}

class KeyboardHook : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HasDisplay()) GTEST_SKIP() << "no X display";
    if (!testing::HasProgram("xdotool")) GTEST_SKIP() << "no xdotool";
    m_hook = MakeKeyboardHook();
    g_hook = m_hook.get();
    g_seen.clear();
  }
  void TearDown() override { g_hook = nullptr; }
  platform::HookHandle Install() {
    return m_hook->SetWindowsHookExW(platform::WH_KEYBOARD_LL, m_hook->AddressOf(&Proc), 0, 0);
  }
  std::unique_ptr<platform::KeyboardHook> m_hook;
};

TEST_F(KeyboardHook, OnlyTheLowLevelKeyboardHookWithAProcedureInstalls) {
  EXPECT_EQ(m_hook->SetWindowsHookExW(2, m_hook->AddressOf(&Proc), 0, 0), 0);
  EXPECT_EQ(m_hook->SetWindowsHookExW(platform::WH_KEYBOARD_LL, 0, 0, 0), 0);
  const auto handle = Install();
  EXPECT_GT(handle, 0);
  EXPECT_TRUE(m_hook->UnhookWindowsHookEx(handle));
  EXPECT_FALSE(m_hook->UnhookWindowsHookEx(handle));
  EXPECT_FALSE(m_hook->UnhookWindowsHookEx(0));
}

TEST_F(KeyboardHook, ShiftAltZArrivesAsTheWindowsMessageSequence) {
  const auto handle = Install();
  ASSERT_GT(handle, 0);
  ASSERT_EQ(testing::RunTool({"xdotool", "keydown", "shift", "keydown", "alt", "key", "z", "keyup",
                              "alt", "keyup", "shift"}),
            0);
  const std::vector<std::pair<std::uint32_t, int>> expected = {{160, 256}, {164, 260}, {'Z', 260},
                                                               {'Z', 261}, {164, 257}, {160, 257}};
  EXPECT_TRUE(testing::SpinUntil([&] { return Keys({160, 164, 'Z'}).size() >= 6; }));
  testing::SpinFor(100ms);  // a duplicate that would arrive late
  EXPECT_EQ(Keys({160, 164, 'Z'}), expected);
  for (const auto& s : g_seen) EXPECT_EQ(s.nCode, platform::HC_ACTION);
  m_hook->UnhookWindowsHookEx(handle);
}

TEST_F(KeyboardHook, RecordCarriesTheReleaseFlagAndLettersAndDigitsTheirCodes) {
  const auto handle = Install();
  ASSERT_GT(handle, 0);
  ASSERT_EQ(testing::RunTool({"xdotool", "key", "a", "key", "7", "key", "F5", "key", "Return"}), 0);
  EXPECT_TRUE(testing::SpinUntil([&] { return Keys({'A', '7', 116, 13}).size() >= 8; }));
  EXPECT_EQ(Keys({'A', '7', 116, 13}), (std::vector<std::pair<std::uint32_t, int>>{{'A', 256},
                                                                                   {'A', 257},
                                                                                   {'7', 256},
                                                                                   {'7', 257},
                                                                                   {116, 256},
                                                                                   {116, 257},
                                                                                   {13, 256},
                                                                                   {13, 257}}));
  for (const auto& s : g_seen) EXPECT_EQ((s.record.flags & 0x80) != 0, s.message == 257);
  m_hook->UnhookWindowsHookEx(handle);
}

// Raw key events do not repeat; the hook must, or a held hot key would fire only once.
TEST_F(KeyboardHook, AHeldKeyRepeatsItsKeyDownUntilItIsReleased) {
  const auto handle = Install();
  ASSERT_GT(handle, 0);
  ASSERT_EQ(testing::RunTool({"xdotool", "keydown", "shift", "keydown", "alt", "keydown", "z",
                              "sleep", "1.5", "keyup", "z", "keyup", "alt", "keyup", "shift"}),
            0);
  EXPECT_TRUE(testing::SpinUntil([&] { return Keys({160}).size() >= 2; }));
  const auto held = Keys({'Z'});
  ASSERT_GE(held.size(), 4u);
  for (std::size_t i = 0; i + 1 < held.size(); ++i)
    EXPECT_EQ(held[i], (std::pair<std::uint32_t, int>{'Z', 260})) << "event " << i;
  EXPECT_EQ(held.back(), (std::pair<std::uint32_t, int>{'Z', 261}));
  testing::SpinFor(1000ms);  // released: no repeat comes any more
  EXPECT_EQ(Keys({'Z'}).size(), held.size());
  m_hook->UnhookWindowsHookEx(handle);
}

TEST_F(KeyboardHook, UnhookedProcedureHearsNothingMore) {
  const auto handle = Install();
  ASSERT_GT(handle, 0);
  ASSERT_TRUE(m_hook->UnhookWindowsHookEx(handle));
  ASSERT_EQ(testing::RunTool({"xdotool", "key", "q"}), 0);
  testing::SpinFor(300ms);
  EXPECT_TRUE(Keys({'Q'}).empty());
  // And a new hook hears again.
  const auto again = Install();
  ASSERT_GT(again, 0);
  ASSERT_EQ(testing::RunTool({"xdotool", "key", "q"}), 0);
  EXPECT_TRUE(testing::SpinUntil([&] { return Keys({'Q'}).size() >= 2; }));
  m_hook->UnhookWindowsHookEx(again);
}

TEST(KeyboardHookMemory, CopyIsAByteCopyAndFromNoAddressFailsInsteadOfCrashing) {
  auto hook = MakeKeyboardHook();
  const platform::KBDLLHOOKSTRUCT source{90, 44, 0x20, 1234, 7};
  platform::KBDLLHOOKSTRUCT copy;
  hook->RtlMoveMemory(&copy, reinterpret_cast<std::intptr_t>(&source), sizeof copy);
  EXPECT_EQ(std::memcmp(&copy, &source, sizeof copy), 0);
  char buffer[4];
  EXPECT_ANY_THROW(hook->RtlMoveMemory(buffer, 0, sizeof buffer));
  hook->RtlMoveMemory(buffer, 0, 0);  // nothing to copy is fine
}

}  // namespace
}  // namespace corvane::linuxdesk
