#include "keys/VirtualKeys.h"

#include <X11/keysym.h>

#include <unordered_map>

#include "platform/KeyboardHook.h"

namespace corvane::linuxdesk {
namespace {

constexpr std::uint32_t VK_LMENU = 164;
constexpr std::uint32_t VK_RMENU = 165;

bool IsAlt(std::uint32_t vk) {
  return vk == VK_LMENU || vk == VK_RMENU;
}

const std::unordered_map<unsigned long, std::uint32_t>& KeysymTable() {
  static const std::unordered_map<unsigned long, std::uint32_t> table = {
      {XK_BackSpace, 8},      {XK_Tab, 9},
      {XK_ISO_Left_Tab, 9},   {XK_Clear, 12},
      {XK_Return, 13},        {XK_KP_Enter, 13},
      {XK_Pause, 19},         {XK_Caps_Lock, 20},
      {XK_Escape, 27},        {XK_space, 32},
      {XK_Prior, 33},         {XK_Next, 34},
      {XK_End, 35},           {XK_Home, 36},
      {XK_Left, 37},          {XK_Up, 38},
      {XK_Right, 39},         {XK_Down, 40},
      {XK_Select, 41},        {XK_Print, 44},
      {XK_Insert, 45},        {XK_Delete, 46},
      {XK_Help, 47},          {XK_Super_L, 91},
      {XK_Super_R, 92},       {XK_Menu, 93},
      {XK_KP_0, 96},          {XK_KP_1, 97},
      {XK_KP_2, 98},          {XK_KP_3, 99},
      {XK_KP_4, 100},         {XK_KP_5, 101},
      {XK_KP_6, 102},         {XK_KP_7, 103},
      {XK_KP_8, 104},         {XK_KP_9, 105},
      {XK_KP_Multiply, 106},  {XK_KP_Add, 107},
      {XK_KP_Separator, 108}, {XK_KP_Subtract, 109},
      {XK_KP_Decimal, 110},   {XK_KP_Divide, 111},
      {XK_KP_Insert, 45},     {XK_KP_End, 35},
      {XK_KP_Down, 40},       {XK_KP_Next, 34},
      {XK_KP_Left, 37},       {XK_KP_Begin, 12},
      {XK_KP_Right, 39},      {XK_KP_Home, 36},
      {XK_KP_Up, 38},         {XK_KP_Prior, 33},
      {XK_KP_Delete, 46},     {XK_Num_Lock, 144},
      {XK_Scroll_Lock, 145},  {XK_Shift_L, 160},
      {XK_Shift_R, 161},      {XK_Control_L, 162},
      {XK_Control_R, 163},    {XK_Alt_L, 164},
      {XK_Meta_L, 164},       {XK_Alt_R, 165},
      {XK_Meta_R, 165},       {XK_ISO_Level3_Shift, 165},
      {XK_semicolon, 186},    {XK_equal, 187},
      {XK_comma, 188},        {XK_minus, 189},
      {XK_period, 190},       {XK_slash, 191},
      {XK_grave, 192},        {XK_bracketleft, 219},
      {XK_backslash, 220},    {XK_bracketright, 221},
      {XK_apostrophe, 222},   {XK_less, 226},
  };
  return table;
}

}  // namespace

std::uint32_t VirtualKeyOfKeysym(unsigned long keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<std::uint32_t>(keysym - XK_a + 'A');
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<std::uint32_t>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<std::uint32_t>(keysym);
  if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<std::uint32_t>(keysym - XK_F1 + 112);
  const auto& table = KeysymTable();
  const auto it = table.find(keysym);
  return it == table.end() ? 0 : it->second;
}

bool IsExtendedKey(std::uint32_t vk) {
  switch (vk) {
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 45:
    case 46:
    case 91:
    case 92:
    case 93:
    case 111:
    case 144:
    case 163:
    case 165:
      return true;
    default:
      return false;
  }
}

bool KeyMessages::AltDown() const {
  return m_down.test(VK_LMENU) || m_down.test(VK_RMENU);
}

std::optional<Msg> KeyMessages::Press(std::uint32_t vk) {
  if (vk == 0 || vk >= m_down.size()) return std::nullopt;
  m_down.set(vk);
  return AltDown() ? platform::WM_SYSKEYDOWN : platform::WM_KEYDOWN;
}

std::optional<Msg> KeyMessages::Release(std::uint32_t vk) {
  if (vk == 0 || vk >= m_down.size() || !m_down.test(vk)) return std::nullopt;
  m_down.reset(vk);
  if (IsAlt(vk)) return platform::WM_KEYUP;
  return AltDown() ? platform::WM_SYSKEYUP : platform::WM_KEYUP;
}

}  // namespace corvane::linuxdesk
