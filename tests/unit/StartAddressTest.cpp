#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/StartAddress.h"
#include "fake/FakePlatform.h"

namespace corvane::app {
namespace {

// The two steps as load runs them.
std::u16string ComposeStartAddress(std::u16string_view commandLine,
                                   const platform::VersionNumbers& version) {
  return WithVersionSuffix(StartBaseAddress(commandLine, DefaultLoginAddress()), version);
}

TEST(StartAddress, DefaultLoginAddressIsHttpLoginPageWithoutQuery) {
  const std::u16string address = DefaultLoginAddress();
  EXPECT_EQ(address.rfind(u"http://", 0), 0u) << fake::Utf8(address);
  EXPECT_GT(address.size(), std::u16string(u"http:///login.php").size());
  EXPECT_TRUE(address.ends_with(u"/login.php")) << fake::Utf8(address);
  EXPECT_EQ(address.find_first_of(u"?#"), std::u16string::npos);
}

struct AddressCase {
  const char* name;
  std::u16string commandLine;
  platform::VersionNumbers version;
  std::u16string expected;  // empty: the default login address followed by the suffix
  // Names the case in test listings (the default prints the bytes of the object).
  friend void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }
};

class StartAddressCases : public ::testing::TestWithParam<AddressCase> {};

TEST_P(StartAddressCases, CommandLineTakenWholeThenVersionSuffixAppended) {
  const AddressCase& c = GetParam();
  const std::u16string expected =
      c.expected.empty() ? DefaultLoginAddress() + u"?v=vista&ver=107" : c.expected;
  EXPECT_EQ(fake::Utf8(ComposeStartAddress(c.commandLine, c.version)), fake::Utf8(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartAddressCases,
                         ::testing::Values(AddressCase{"EmptyGivesLoginPage", u"", {1, 0, 7}, u""},
                                           AddressCase{
                                               "OwnQueryJoinedWithAmpersand",
                                               u"http://a.example/c.php?id=5",
                                               {1, 0, 7},
                                               u"http://a.example/c.php?id=5&v=vista&ver=107"},
                                           AddressCase{"QuotesKept",
                                                       u"\"http://a.example/\"",
                                                       {1, 0, 7},
                                                       u"\"http://a.example/\"?v=vista&ver=107"},
                                           AddressCase{"DrivePathLikeAnyText",
                                                       u"C:\\pages\\index.htm",
                                                       {1, 0, 7},
                                                       u"C:\\pages\\index.htm?v=vista&ver=107"},
                                           AddressCase{"NotAnAddressKeptWithBlanks",
                                                       u"two words ",
                                                       {1, 0, 7},
                                                       u"two words ?v=vista&ver=107"},
                                           AddressCase{"SuffixGoesBeforeFragment",
                                                       u"http://a.example/#top",
                                                       {1, 0, 7},
                                                       u"http://a.example/?v=vista&ver=107#top"},
                                           AddressCase{"VersionNumbersJoinedWithoutSeparators",
                                                       u"http://a.example/",
                                                       {1, 12, 3},
                                                       u"http://a.example/?v=vista&ver=1123"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the version query goes: the server must see it, so it joins the address's own query and
// never lands in the fragment; an address with neither keeps its old form byte for byte.
TEST(StartAddress, VersionSuffixJoinsTheQueryAndStaysOutOfTheFragment) {
  const struct {
    std::u16string_view base;
    std::u16string_view expected;
  } cases[] = {
      {u"http://a.example/login.php", u"http://a.example/login.php?v=vista&ver=107"},
      {u"http://a.example/?tenant=acme", u"http://a.example/?tenant=acme&v=vista&ver=107"},
      {u"http://a.example/?a=1&b=2", u"http://a.example/?a=1&b=2&v=vista&ver=107"},
      {u"http://a.example/?", u"http://a.example/?v=vista&ver=107"},
      {u"http://a.example/?a=1&", u"http://a.example/?a=1&v=vista&ver=107"},
      {u"http://a.example/p#top", u"http://a.example/p?v=vista&ver=107#top"},
      {u"http://a.example/p?x=1#top", u"http://a.example/p?x=1&v=vista&ver=107#top"},
      // A "?" after the "#" belongs to the fragment.
      {u"http://a.example/p#a?b=1", u"http://a.example/p?v=vista&ver=107#a?b=1"},
      {u"http://a.example/p?x#a#b", u"http://a.example/p?x&v=vista&ver=107#a#b"},
      {u"http://a.example/p#", u"http://a.example/p?v=vista&ver=107#"},
      {u"http://a.example/中文?名=值", u"http://a.example/中文?名=值&v=vista&ver=107"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fake::Utf8(WithVersionSuffix(c.base, {1, 0, 7})), fake::Utf8(c.expected))
        << fake::Utf8(c.base);
}

TEST(StartAddress, BaseAndSuffixAreSeparateSteps) {
  EXPECT_EQ(StartBaseAddress(u"", DefaultLoginAddress()), DefaultLoginAddress());
  EXPECT_EQ(StartBaseAddress(u"x", DefaultLoginAddress()), u"x");
  EXPECT_EQ(WithVersionSuffix(u"", {2, 0, 10}), u"?v=vista&ver=2010");
}

// The desk's console address stands in for the built-in one; the command line beats it, and an
// empty one is no address at all.
TEST(StartAddress, TheCommandLineBeatsTheDesksConsoleAddress) {
  EXPECT_EQ(StartBaseAddress(u"", u"https://chat.example/in"), u"https://chat.example/in");
  EXPECT_EQ(StartBaseAddress(u"http://a.example/", u"https://chat.example/in"),
            u"http://a.example/");
  EXPECT_EQ(StartBaseAddress(u"", u""), DefaultLoginAddress());
}

}  // namespace
}  // namespace corvane::app
