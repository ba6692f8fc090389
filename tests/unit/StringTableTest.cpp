#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "base/Failure.h"
#include "fake/FakePlatform.h"
#include "resources/StringTable.h"

namespace corvane::resources {
namespace {

struct Entry {
  std::int32_t id;
  std::u16string_view english, chinesePRC, chineseTraditional;
};

constexpr Entry kEntries[] = {
    {101, u"Run Corvane on background", u"后台运行Corvane", u"後臺運行Corvane"},
    {102, u"Double click icon to view client,click quit in menu to exit client.",
     u"双击图标可显示，右键菜单可退出", u"雙擊圖示可顯示，右鍵功能表可退出"},
    {103, u"Quit Corvane?", u"是否退出Corvane？", u"是否退出Corvane？"},
    {104, u"Corvane customer service system", u"Corvane客服系统", u"Corvane客服系統"},
    {105, u"System", u"系统", u"系統"},
    {106, u"View", u"显示", u"顯示"},
    {107, u"Quit", u"退出", u"退出"},
};

TEST(StringTable, EveryEntryReadsItsTextInEachOfTheFourLanguages) {
  for (const Entry& e : kEntries) {
    SCOPED_TRACE(e.id);
    EXPECT_EQ(fake::Utf8(LoadString(kLangEnglishUS, e.id)), fake::Utf8(e.english));
    EXPECT_EQ(fake::Utf8(LoadString(kLangChinesePRC, e.id)), fake::Utf8(e.chinesePRC));
    EXPECT_EQ(fake::Utf8(LoadString(kLangChineseTaiwan, e.id)), fake::Utf8(e.chineseTraditional));
    EXPECT_EQ(fake::Utf8(LoadString(kLangChineseHongKong, e.id)), fake::Utf8(e.chineseTraditional));
  }
}

TEST(StringTable, OtherLanguagesReadTheEnglishTexts) {
  for (std::uint16_t language : {0, 1031, 1036, 1041, 2057, 4100, 65535}) {
    SCOPED_TRACE(language);
    for (const Entry& e : kEntries) EXPECT_EQ(LoadString(language, e.id), e.english);
  }
}

TEST(StringTable, TheShellsOwnPagesHaveTheirTextsInEachLanguage) {
  const Entry pages[] = {
      {201, u"The console cannot be reached", u"无法连接到客服控制台", u"無法連線到客服控制台"},
      {203, u"Retry", u"重试", u"重試"},
      {204, u"The console stopped", u"客服控制台已停止运行", u"客服控制台已停止執行"},
      {206, u"Reload", u"重新加载", u"重新載入"},
      {208, u"Error:", u"错误：", u"錯誤："},
      {210, u"The address cannot be opened", u"无法打开此地址", u"無法開啟此網址"},
      {213, u"The browser engine cannot open addresses of this kind.",
       u"浏览器引擎无法打开此类地址。", u"瀏覽器引擎無法開啟此類網址。"},
      {214, u"The console is not responding.", u"客服控制台没有响应。", u"客服控制台沒有回應。"},
      {215, u"Wait", u"等待", u"等待"},
      {216, u"Reload the console", u"重新加载控制台", u"重新載入控制台"},
      {217, u"Download complete", u"下载完成", u"下載完成"},
      {218, u"%1 is in %2", u"“%1”已保存到%2", u"「%1」已儲存到%2"},
      {219, u"Download failed", u"下载失败", u"下載失敗"},
      {220, u"%1 was not saved: too many files of that name", u"“%1”未保存：同名文件太多",
       u"「%1」未儲存：同名檔案太多"},
      {221, u"%1 could not be downloaded", u"无法下载“%1”", u"無法下載「%1」"},
      {222, u"A file could not be downloaded", u"无法下载文件", u"無法下載檔案"},
      {223, u"Download refused", u"下载被拒绝", u"下載被拒絕"},
      {224, u"%1 was not saved: it did not come from the console",
       u"“%1”未保存：该文件不是来自客服控制台", u"「%1」未儲存：該檔案不是來自客服控制台"},
  };
  for (const Entry& e : pages) {
    SCOPED_TRACE(e.id);
    EXPECT_EQ(fake::Utf8(LoadString(kLangEnglishUS, e.id)), fake::Utf8(e.english));
    EXPECT_EQ(fake::Utf8(LoadString(1036, e.id)), fake::Utf8(e.english));
    EXPECT_EQ(fake::Utf8(LoadString(kLangChinesePRC, e.id)), fake::Utf8(e.chinesePRC));
    EXPECT_EQ(fake::Utf8(LoadString(kLangChineseTaiwan, e.id)), fake::Utf8(e.chineseTraditional));
    EXPECT_EQ(fake::Utf8(LoadString(kLangChineseHongKong, e.id)), fake::Utf8(e.chineseTraditional));
  }
  for (std::int32_t id : {200, 225}) EXPECT_THROW(LoadString(kLangEnglishUS, id), Failure) << id;
}

TEST(StringTable, FillInPutsEachValueInItsPlaceOnce) {
  struct Case {
    std::u16string_view text;
    std::initializer_list<std::u16string_view> values;
    std::u16string_view filled;
  };
  const Case cases[] = {
      {u"%1 is in %2", {u"a.pdf", u"/home/a/Downloads"}, u"a.pdf is in /home/a/Downloads"},
      // The word order of the language decides, not the order of the values.
      {u"%2: %1%1", {u"x", u"y"}, u"y: xx"},
      // A value is not read again: a name holding "%2" or "%1" stays as it is.
      {u"%1 is in %2", {u"100%2 %1.txt", u"/d"}, u"100%2 %1.txt is in /d"},
      // A placeholder without a value, a lone % and one at the end stay text.
      {u"%1 and %3, 50% %", {u"a", u"b"}, u"a and %3, 50% %"},
      {u"%0 %a %%1", {u"v"}, u"%0 %a %v"},
      {u"", {u"v"}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fake::Utf8(c.text));
    EXPECT_EQ(fake::Utf8(FillIn(c.text, c.values)), fake::Utf8(c.filled));
  }
  EXPECT_EQ(fake::Utf8(FillIn(LoadString(kLangChinesePRC, kShellDownloadSavedIn),
                              {u"报告.pdf", u"/home/a/下载"})),
            "“报告.pdf”已保存到/home/a/下载");
}

TEST(StringTable, IdOutsideTheTableFails) {
  for (std::int32_t id : {0, 100, 108, -101}) {
    EXPECT_THROW(LoadString(kLangEnglishUS, id), Failure) << id;
    EXPECT_THROW(LoadString(kLangChinesePRC, id), Failure) << id;
  }
}

}  // namespace
}  // namespace corvane::resources
