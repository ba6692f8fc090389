#include "resources/StringTable.h"

#include <array>
#include <string>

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

// The shell's own pages: the console cannot be reached, its page keeps stopping, or the browser
// engine refuses its address; the bar over a console page that does not answer; and the notices
// about the console's downloads, whose %1 and %2 FillIn replaces.
constexpr std::int32_t kFirstPageId = 201;
constexpr std::int32_t kLastPageId = 224;

using PageTexts = std::array<std::u16string_view, kLastPageId - kFirstPageId + 1>;

constexpr PageTexts kEnglishUSPages = {
    u"The console cannot be reached",                                                   // 201
    u"Corvane tries again by itself.",                                                  // 202
    u"Retry",                                                                           // 203
    u"The console stopped",                                                             // 204
    u"The console page stopped working several times.",                                 // 205
    u"Reload",                                                                          // 206
    u"Address:",                                                                        // 207
    u"Error:",                                                                          // 208
    u"The server's certificate was not accepted.",                                      // 209
    u"The address cannot be opened",                                                    // 210
    u"The browser engine refuses this address, so Corvane does not try it again.",      // 211
    u"This port belongs to another service; the browser engine never connects to it.",  // 212
    u"The browser engine cannot open addresses of this kind.",                          // 213
    u"The console is not responding.",                                                  // 214
    u"Wait",                                                                            // 215
    u"Reload the console",                                                              // 216
    u"Download complete",                                                               // 217
    u"%1 is in %2",                                                                     // 218
    u"Download failed",                                                                 // 219
    u"%1 was not saved: too many files of that name",                                   // 220
    u"%1 could not be downloaded",                                                      // 221
    u"A file could not be downloaded",                                                  // 222
    u"Download refused",                                                                // 223
    u"%1 was not saved: it did not come from the console",                              // 224
};

constexpr PageTexts kChinesePRCPages = {
    u"无法连接到客服控制台",                            // 201
    u"Corvane会自动重试。",                             // 202
    u"重试",                                            // 203
    u"客服控制台已停止运行",                            // 204
    u"控制台页面多次停止工作。",                        // 205
    u"重新加载",                                        // 206
    u"地址：",                                          // 207
    u"错误：",                                          // 208
    u"服务器的证书未被接受。",                          // 209
    u"无法打开此地址",                                  // 210
    u"浏览器引擎拒绝此地址，Corvane不会自动重试。",     // 211
    u"此端口属于其他服务，浏览器引擎从不连接此端口。",  // 212
    u"浏览器引擎无法打开此类地址。",                    // 213
    u"客服控制台没有响应。",                            // 214
    u"等待",                                            // 215
    u"重新加载控制台",                                  // 216
    u"下载完成",                                        // 217
    u"“%1”已保存到%2",                                  // 218
    u"下载失败",                                        // 219
    u"“%1”未保存：同名文件太多",                        // 220
    u"无法下载“%1”",                                    // 221
    u"无法下载文件",                                    // 222
    u"下载被拒绝",                                      // 223
    u"“%1”未保存：该文件不是来自客服控制台",            // 224
};

constexpr PageTexts kChineseTraditionalPages = {
    u"無法連線到客服控制台",                                // 201
    u"Corvane會自動重試。",                                 // 202
    u"重試",                                                // 203
    u"客服控制台已停止執行",                                // 204
    u"控制台頁面多次停止運作。",                            // 205
    u"重新載入",                                            // 206
    u"網址：",                                              // 207
    u"錯誤：",                                              // 208
    u"伺服器的憑證未被接受。",                              // 209
    u"無法開啟此網址",                                      // 210
    u"瀏覽器引擎拒絕此網址，Corvane不會自動重試。",         // 211
    u"此連接埠屬於其他服務，瀏覽器引擎從不連線此連接埠。",  // 212
    u"瀏覽器引擎無法開啟此類網址。",                        // 213
    u"客服控制台沒有回應。",                                // 214
    u"等待",                                                // 215
    u"重新載入控制台",                                      // 216
    u"下載完成",                                            // 217
    u"「%1」已儲存到%2",                                    // 218
    u"下載失敗",                                            // 219
    u"「%1」未儲存：同名檔案太多",                          // 220
    u"無法下載「%1」",                                      // 221
    u"無法下載檔案",                                        // 222
    u"下載被拒絕",                                          // 223
    u"「%1」未儲存：該檔案不是來自客服控制台",              // 224
};

// Hong Kong reads the Taiwan texts; a language the table lacks reads the English ones.
template <typename Table>
const Table& InLanguage(std::uint16_t language, const Table& english, const Table& prc,
                        const Table& traditional) {
  switch (language) {
    case kLangChineseTaiwan:
    case kLangChineseHongKong:
      return traditional;
    case kLangChinesePRC:
      return prc;
    default:
      return english;
  }
}

}  // namespace

std::u16string FillIn(std::u16string_view text, std::initializer_list<std::u16string_view> values) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
    const std::size_t n = static_cast<std::size_t>(next - u'1');
    if (text[i] == u'%' && next >= u'1' && next <= u'9' && n < values.size()) {
      // A value is put in as it is: a "%2" in a file name stays text.
      out += values.begin()[n];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::u16string_view LoadString(std::uint16_t language, std::int32_t id) {
  if (id >= kFirstPageId && id <= kLastPageId)
    return InLanguage(language, kEnglishUSPages, kChinesePRCPages,
                      kChineseTraditionalPages)[static_cast<std::size_t>(id - kFirstPageId)];
  if (id < kFirstId || id > kLastId) throw Failure("no such string in the table");
  return InLanguage(language, kEnglishUS, kChinesePRC,
                    kChineseTraditional)[static_cast<std::size_t>(id - kFirstId)];
}

}  // namespace corvane::resources
