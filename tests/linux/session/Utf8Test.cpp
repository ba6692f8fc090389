#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "session/Utf8.h"

namespace corvane::linuxdesk {
namespace {

TEST(Utf8, RoundTripsAndReplacesLoneSurrogates) {
  EXPECT_EQ(FromUtf8(ToUtf8(u"客服 \U0001F600")), u"客服 \U0001F600");
  const std::u16string lone = {u'a', 0xDC00};
  EXPECT_EQ(ToUtf8(lone), "a\xEF\xBF\xBD");
  EXPECT_EQ(FromUtf8(std::string_view("a\xFF")), u"a\uFFFD");
  EXPECT_EQ(FromUtf8(static_cast<const char*>(nullptr)), u"");
}

}  // namespace
}  // namespace corvane::linuxdesk
