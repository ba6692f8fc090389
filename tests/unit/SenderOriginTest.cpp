#include "bridge/SenderOrigin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake/FakePlatform.h"

namespace corvane {
namespace {

struct OriginCase {
  std::u16string_view address;
  std::optional<std::u16string_view> origin;
};

void PrintTo(const OriginCase& c, std::ostream* os) {
  *os << fake::Utf8(c.address);
}

class OriginOfTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(OriginOfTest, NormalisesHttpOriginsAndGivesNothingForTheRest) {
  const std::optional<std::u16string> origin = bridge::OriginOf(GetParam().address);
  if (GetParam().origin) {
    ASSERT_TRUE(origin.has_value());
    EXPECT_EQ(*origin, *GetParam().origin);
  } else {
    EXPECT_FALSE(origin.has_value()) << fake::Utf8(*origin);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OriginOfTest,
    ::testing::Values(
        OriginCase{u"http://console.example/login.php?v=vista", u"http://console.example:80"},
        OriginCase{u"HTTP://Console.EXAMPLE/x", u"http://console.example:80"},
        OriginCase{u"http://console.example:80/", u"http://console.example:80"},
        OriginCase{u"http://console.example:0080", u"http://console.example:80"},
        OriginCase{u"https://console.example/", u"https://console.example:443"},
        OriginCase{u"https://console.example:8443#x", u"https://console.example:8443"},
        OriginCase{u"http://127.0.0.1:8765/[CMD]exit", u"http://127.0.0.1:8765"},
        OriginCase{u"http://localhost:8765/", u"http://localhost:8765"},
        OriginCase{u"http://user:pw@console.example/", u"http://console.example:80"},
        OriginCase{u"http://evil.example@console.example/", u"http://console.example:80"},
        OriginCase{u"http://console.example?x=@evil.example", u"http://console.example:80"},
        OriginCase{u"http://[::1]:9/", u"http://[::1]:9"},
        OriginCase{u"http://console.example:/", u"http://console.example:80"},
        OriginCase{u"http://console.example:99999/", std::nullopt},
        OriginCase{u"http://console.example:0/", std::nullopt},
        OriginCase{u"http://console.example:8x/", std::nullopt},
        OriginCase{u"http://con sole.example/", std::nullopt},
        OriginCase{u"http://console%2eexample/", std::nullopt},
        OriginCase{u"http:///x", std::nullopt}, OriginCase{u"null", std::nullopt},
        OriginCase{u"", std::nullopt}, OriginCase{u"about:srcdoc", std::nullopt},
        OriginCase{u"data:text/html,<b>", std::nullopt},
        OriginCase{u"file:///home/agent/x.html", std::nullopt},
        OriginCase{u"C:\\pages\\x.htm", std::nullopt},
        OriginCase{u"ftp://console.example/", std::nullopt}));

TEST(AllowedOriginsTest, StartAndDefaultAddressesThenTheConfiguredOnesEachOnce) {
  EXPECT_EQ(bridge::AllowedOrigins(
                u"http://127.0.0.1:8765/start?v=vista&ver=107", u"http://console.example/login.php",
                u"https://a.example, http://console.example;https://b.example:8443/ "
                u"not-an-address"),
            (std::vector<std::u16string>{u"http://127.0.0.1:8765", u"http://console.example:80",
                                         u"https://a.example:443", u"https://b.example:8443"}));
  EXPECT_EQ(bridge::AllowedOrigins(u"", u"http://console.example/login.php", u""),
            std::vector<std::u16string>{u"http://console.example:80"});
}

struct SenderCase {
  std::u16string_view sender;
  bool allowed;
};

void PrintTo(const SenderCase& c, std::ostream* os) {
  *os << fake::Utf8(c.sender);
}

class IsAllowedSenderTest : public ::testing::TestWithParam<SenderCase> {};

TEST_P(IsAllowedSenderTest, OnlyDocumentsOnAnAllowedOrigin) {
  const std::vector<std::u16string> allowed{u"http://127.0.0.1:8765", u"https://c.example:443"};
  EXPECT_EQ(bridge::IsAllowedSender(GetParam().sender, allowed), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Senders, IsAllowedSenderTest,
    ::testing::Values(
        SenderCase{u"http://127.0.0.1:8765/desk/index.html", true},
        SenderCase{u"http://127.0.0.1:8765/", true}, SenderCase{u"https://C.example/x", true},
        SenderCase{u"https://c.example:443/x", true}, SenderCase{u"http://localhost:8765/", false},
        SenderCase{u"http://127.0.0.1:8766/", false}, SenderCase{u"https://127.0.0.1:8765/", false},
        SenderCase{u"http://c.example/", false},
        SenderCase{u"https://c.example.evil.example/", false}, SenderCase{u"null", false},
        SenderCase{u"", false}, SenderCase{u"about:srcdoc", false}));

TEST(JudgeCommandTest, BothTheSenderAndTheAddressMustBeOnTheConsole) {
  using bridge::CommandVerdict;
  const std::vector<std::u16string> allowed{u"http://127.0.0.1:8765", u"https://c.example:443"};
  const struct {
    std::u16string_view sender, address;
    CommandVerdict verdict;
  } cases[] = {
      {u"http://127.0.0.1:8765/desk/", u"http://127.0.0.1:8765/[CMD]popwnd",
       CommandVerdict::Carried},
      {u"http://127.0.0.1:8765/desk/", u"https://c.example/[CMD]popwnd", CommandVerdict::Carried},
      {u"http://127.0.0.1:8765/desk/", u"https://any.site/[CMD]popwnd",
       CommandVerdict::ForeignAddress},
      {u"http://127.0.0.1:8765/desk/", u"about:blank#[CMD]popwnd", CommandVerdict::ForeignAddress},
      {u"https://any.site/", u"http://127.0.0.1:8765/[CMD]popwnd", CommandVerdict::ForeignSender},
      // The sender is judged first: a foreign page naming a foreign address is named as sender.
      {u"https://any.site/", u"https://any.site/[CMD]popwnd", CommandVerdict::ForeignSender},
      {u"", u"http://127.0.0.1:8765/[CMD]popwnd", CommandVerdict::ForeignSender},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.address.begin(), k.address.end()));
    EXPECT_EQ(bridge::JudgeCommand(k.sender, k.address, allowed), k.verdict);
  }
}

}  // namespace
}  // namespace corvane
