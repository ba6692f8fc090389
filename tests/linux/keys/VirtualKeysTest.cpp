#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <vector>

#include "keys/VirtualKeys.h"

namespace corvane::linuxdesk {
namespace {

TEST(VirtualKeys, KeysymsMapToWindowsCodes) {
  const struct {
    unsigned long keysym;
    std::uint32_t vk;
  } cases[] = {
      {XK_a, 'A'},       {XK_z, 'Z'},       {XK_Z, 'Z'},         {XK_0, '0'},
      {XK_9, '9'},       {XK_F1, 112},      {XK_F11, 122},       {XK_F12, 123},
      {XK_Shift_L, 160}, {XK_Shift_R, 161}, {XK_Control_L, 162}, {XK_Control_R, 163},
      {XK_Alt_L, 164},   {XK_Alt_R, 165},   {XK_Return, 13},     {XK_Escape, 27},
      {XK_space, 32},    {XK_Tab, 9},       {XK_BackSpace, 8},   {XK_Left, 37},
      {XK_Up, 38},       {XK_Right, 39},    {XK_Down, 40},       {XK_Delete, 46},
      {XK_Insert, 45},   {XK_Home, 36},     {XK_End, 35},        {XK_Prior, 33},
      {XK_Next, 34},     {XK_KP_Enter, 13}, {XK_comma, 188},     {XK_VoidSymbol, 0},
      {XK_eacute, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.vk) << c.keysym;
}

struct KeyEvent {
  bool press;
  std::uint32_t vk;
};

std::vector<int> MessagesOf(const std::vector<KeyEvent>& events) {
  KeyMessages keys;
  std::vector<int> out;
  for (const auto& e : events) {
    const auto m = e.press ? keys.Press(e.vk) : keys.Release(e.vk);
    out.push_back(m ? *m : 0);
  }
  return out;
}

TEST(KeyMessages, ShiftAltZGivesTheWindowsSequence) {
  // Shift down 256, Alt down 260, Z down 260, Z up 261, Alt up 257, Shift up 257.
  EXPECT_EQ(
      MessagesOf({{true, 160}, {true, 164}, {true, 'Z'}, {false, 'Z'}, {false, 164}, {false, 160}}),
      (std::vector<int>{256, 260, 260, 261, 257, 257}));
}

TEST(KeyMessages, KeysPressedWhileAltIsDownAreSystemKeys) {
  // Alt first, then Shift: the Shift press is 260 too; after Alt's release keys are plain.
  EXPECT_EQ(MessagesOf({{true, 165},
                        {true, 161},
                        {true, 'A'},
                        {false, 'A'},
                        {false, 165},
                        {false, 161},
                        {true, 'A'},
                        {false, 'A'}}),
            (std::vector<int>{260, 260, 260, 261, 257, 257, 256, 257}));
}

TEST(KeyMessages, RepeatedPressesAreKeyDownsAgainAndDuplicateReleasesAreDropped) {
  EXPECT_EQ(MessagesOf({{true, 164},
                        {true, 'Z'},
                        {true, 'Z'},
                        {true, 'Z'},
                        {false, 'Z'},
                        {false, 'Z'},
                        {false, 164},
                        {false, 164}}),
            (std::vector<int>{260, 260, 260, 260, 261, 0, 257, 0}));
}

TEST(KeyMessages, KeysWithoutCodeAndReleasesOfKeysNeverPressedAreDropped) {
  EXPECT_EQ(MessagesOf({{true, 0}, {false, 0}, {false, 'Q'}, {true, 'Q'}, {false, 'Q'}}),
            (std::vector<int>{0, 0, 0, 256, 257}));
}

TEST(KeyMessages, OneAltReleasedWhileTheOtherIsHeldKeepsSystemKeys) {
  EXPECT_EQ(
      MessagesOf({{true, 164}, {true, 165}, {false, 164}, {true, 'X'}, {false, 165}, {false, 'X'}}),
      (std::vector<int>{260, 260, 257, 260, 257, 257}));
}

}  // namespace
}  // namespace corvane::linuxdesk
