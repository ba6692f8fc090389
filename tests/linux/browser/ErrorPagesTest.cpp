#include <gtest/gtest.h>

#include "browser/ErrorPages.h"

namespace corvane::linuxwin {
namespace {

bool Holds(const std::string& page, const std::string& part) {
  return page.find(part) != std::string::npos;
}

TEST(ErrorPages, TheUnreachablePageNamesAddressAndErrorInTheTablesLanguage) {
  struct Case {
    std::uint16_t language;
    const char *heading, *button;
  };
  const Case cases[] = {
      {1033, "The console cannot be reached", "Retry"},
      {1036, "The console cannot be reached", "Retry"},
      {2052, "无法连接到客服控制台", "重试"},
      {1028, "無法連線到客服控制台", "重試"},
      {3076, "無法連線到客服控制台", "重試"},
  };
  for (const Case& c : cases) {
    const std::string page =
        UnreachablePage(c.language, "http://console.example/login.php?v=1&x=2", "Refused");
    EXPECT_TRUE(Holds(page, c.heading)) << c.language;
    EXPECT_TRUE(Holds(page, c.button)) << c.language;
    EXPECT_TRUE(Holds(page, "http://console.example/login.php?v=1&amp;x=2")) << c.language;
    EXPECT_TRUE(Holds(page, "Refused")) << c.language;
    EXPECT_TRUE(Holds(page, kShellPageHandler)) << c.language;
  }
}

TEST(ErrorPages, OutsideTextCannotAddMarkup) {
  const std::string page =
      UnreachablePage(1033, "http://h/\"><script>x()</script>", "<img src=x onerror=y()>'");
  EXPECT_FALSE(Holds(page, "<script>x()"));
  EXPECT_FALSE(Holds(page, "<img"));
  EXPECT_TRUE(Holds(page, "&lt;script&gt;"));
  EXPECT_TRUE(Holds(page, "&quot;&gt;"));
  EXPECT_TRUE(Holds(page, "&#39;"));
}

TEST(ErrorPages, TheRefusedPageNamesAddressAndReasonAndPromisesNoRetry) {
  const std::string english = RefusedPage(1033, "http://h:9/?a=1&b=2", "<port>");
  EXPECT_TRUE(Holds(english, "The address cannot be opened"));
  EXPECT_TRUE(Holds(english, "http://h:9/?a=1&amp;b=2"));
  EXPECT_TRUE(Holds(english, "&lt;port&gt;"));
  EXPECT_TRUE(Holds(english, "does not try it again"));
  EXPECT_FALSE(Holds(english, "tries again by itself"));
  EXPECT_TRUE(Holds(RefusedPage(2052, "x", "y"), "无法打开此地址"));
  EXPECT_TRUE(Holds(RefusedPage(3076, "x", "y"), "無法開啟此網址"));
}

TEST(ErrorPages, TheStoppedPageOffersAReload) {
  const std::string english = StoppedPage(1033, "http://h/console.html");
  EXPECT_TRUE(Holds(english, "The console stopped"));
  EXPECT_TRUE(Holds(english, "Reload"));
  EXPECT_TRUE(Holds(english, "http://h/console.html"));
  EXPECT_TRUE(Holds(StoppedPage(2052, "x"), "重新加载"));
  EXPECT_TRUE(Holds(StoppedPage(1028, "x"), "重新載入"));
}

}  // namespace
}  // namespace corvane::linuxwin
