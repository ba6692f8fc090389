#include "bridge/NewWindowPolicy.h"

#include <gtest/gtest.h>

#include "fake/FakePlatform.h"

namespace corvane::bridge {
namespace {

TEST(NewWindowPolicy, OnlyWebAndMailAddressesGoToTheDefaultProgram) {
  const std::pair<std::u16string_view, bool> cases[] = {
      {u"http://kb.example/a", true},
      {u"HTTPS://kb.example/", true},
      {u"mailto:a@b.example", true},
      {u"file:///etc/passwd", false},
      {u"ftp://x/", false},
      {u"javascript:alert(1)", false},
      {u"vnc://host", false},
      {u"about:blank", false},
      {u"", false},
      {u"kb.example/a", false},
      {u"http", false},
      {u"c:\\x\\y.htm", false},
      {u"ｈttp://x", false},
  };
  for (auto [address, wanted] : cases)
    EXPECT_EQ(wanted, OpensInDefaultProgram(address)) << fake::Utf8(address);
}

}  // namespace
}  // namespace corvane::bridge
