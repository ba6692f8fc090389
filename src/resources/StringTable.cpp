#include "resources/StringTable.h"

#include <array>

#include "base/Failure.h"

namespace corvane::resources {
namespace {

constexpr std::int32_t kFirstId = 101;
constexpr std::int32_t kLastId = 107;

using Texts = std::array<std::u16string_view, kLastId - kFirstId + 1>;

constexpr Texts kEnglishUS = {
    u"Run Corvane on background",                                            // 101
    u"Double click icon to view client,click quit in menu to exit client.",  // 102
    u"Quit Corvane?",                                                        // 103
    u"Corvane customer service system",                                      // 104
    u"System",                                                               // 105
    u"View",                                                                 // 106
    u"Quit",                                                                 // 107
};

constexpr Texts kChinesePRC = {
    u"后台运行Corvane",                 // 101
    u"双击图标可显示，右键菜单可退出",  // 102
    u"是否退出Corvane？",               // 103
    u"Corvane客服系统",                 // 104
    u"系统",                            // 105
    u"显示",                            // 106
    u"退出",                            // 107
};

// Hong Kong reads the same texts as Taiwan.
constexpr Texts kChineseTraditional = {
    u"後臺運行Corvane",                   // 101
    u"雙擊圖示可顯示，右鍵功能表可退出",  // 102
    u"是否退出Corvane？",                 // 103
    u"Corvane客服系統",                   // 104
    u"系統",                              // 105
    u"顯示",                              // 106
    u"退出",                              // 107
};

const Texts& TextsOf(std::uint16_t language) {
  switch (language) {
    case kLangChineseTaiwan:
    case kLangChineseHongKong:
      return kChineseTraditional;
    case kLangChinesePRC:
      return kChinesePRC;
    default:
      return kEnglishUS;
  }
}

}  // namespace

std::u16string_view LoadString(std::uint16_t language, std::int32_t id) {
  if (id < kFirstId || id > kLastId) throw Failure("no such string in the table");
  return TextsOf(language)[static_cast<std::size_t>(id - kFirstId)];
}

}  // namespace corvane::resources
