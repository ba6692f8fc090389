#include "common/CommandLineOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace corvane::startup {
namespace {

struct CommandLineCase {
  std::string_view text;
  Request request;
};

// Both backends' spellings of the same command line: Linux hands over UTF-8, Windows UTF-16.
void ExpectRequest(const CommandLineCase& c) {
  EXPECT_EQ(RequestOf(c.text), c.request) << c.text;
  const std::u16string wide(c.text.begin(), c.text.end());  // the cases are ASCII
  EXPECT_EQ(RequestOf(std::u16string_view(wide)), c.request) << c.text;
}

TEST(CommandLine, OptionsAreWholeWordsAndAnyOtherDashTextIsAUsageError) {
  const CommandLineCase cases[] = {
      {"--help", Request::Help},
      {"-h", Request::Help},
      {"--version", Request::Version},
      {"-V", Request::Version},
      {"--popup", Request::PopUp},
      {"--capture-key", Request::CaptureKey},
      {"", Request::Start},
      {"--bogus", Request::UnknownOption},
      {"-", Request::UnknownOption},
      {"--", Request::UnknownOption},
      {"-v", Request::UnknownOption},
      {"-H", Request::UnknownOption},
      {"--HELP", Request::UnknownOption},
      {"--help ", Request::UnknownOption},
      {"--version --help", Request::UnknownOption},
      {"--help http://127.0.0.1/", Request::UnknownOption},
      {"--popup http://127.0.0.1/", Request::UnknownOption},
      {"--popup --capture-key", Request::UnknownOption},
      {"--Popup", Request::UnknownOption},
      {"--capture", Request::UnknownOption},
      {"-http://127.0.0.1/", Request::UnknownOption},
      {" --version", Request::NotAnAddress},  // a leading blank: neither option nor address
  };
  for (const auto& c : cases) ExpectRequest(c);
}

TEST(CommandLine, OnlyAnAbsoluteAddressIsAStartAddress) {
  const CommandLineCase cases[] = {
      // A scheme and its colon, taken whole as before.
      {"http://127.0.0.1:8765/start?x=--version", Request::Start},
      {"https://chat.example/login.php#top", Request::Start},
      {"HTTP://chat.example/", Request::Start},
      {"file:///srv/console/index.html", Request::Start},
      {"file:", Request::Start},
      {"about:blank", Request::Start},
      {"ftp://127.0.0.1/", Request::Start},  // the browser refuses it and says so
      {"view-source:http://a.example/", Request::Start},
      {"a.b+c-d:x", Request::Start},
      {"http://a.example/ two words", Request::Start},
      {"\"http://a.example/\"", Request::Start},  // a quoted Windows argument, quotes kept
      {"localhost:x8080", Request::Start},        // not a port: a scheme "localhost"
      // No scheme, or a host and port: the engine would show its own error page.
      {"127.0.0.1:9", Request::NotAnAddress},
      {"127.0.0.1:9/login.php", Request::NotAnAddress},
      {"localhost:8080", Request::NotAnAddress},
      {"localhost:8080/", Request::NotAnAddress},
      {"chat.example:80?x=1", Request::NotAnAddress},
      {"chat.example:443#top", Request::NotAnAddress},
      {"chat.example/login.php", Request::NotAnAddress},
      {"/srv/console/index.html", Request::NotAnAddress},
      {"two words", Request::NotAnAddress},
      {":80", Request::NotAnAddress},
      {"1http://a.example/", Request::NotAnAddress},
      {"ht tp://a.example/", Request::NotAnAddress},
      {"\"--help\"", Request::NotAnAddress},
      {"\"", Request::NotAnAddress},
      {"\"\"", Request::NotAnAddress},
      // A drive path, which the page's command channel cancels: the window would stay blank.
      {"C:\\pages\\x.htm", Request::NotAnAddress},
      {"d:/x.htm", Request::NotAnAddress},
      {"\"C:\\Program Files\\x.htm\"", Request::NotAnAddress},
  };
  for (const auto& c : cases) ExpectRequest(c);
}

TEST(CommandLine, NonAsciiTextIsCheckedLikeAscii) {
  EXPECT_EQ(RequestOf(u"http://客服.example/登录"), Request::Start);
  EXPECT_EQ(RequestOf(u"客服.example:8080"), Request::NotAnAddress);
  EXPECT_EQ(RequestOf(u"—help"), Request::NotAnAddress);  // an em dash is no option
  EXPECT_EQ(RequestOf("http://客服.example/登录"), Request::Start);
}

TEST(CommandLine, ARefusalNamesTheTextOnOneLineAndAnUnknownOptionAddsTheHint) {
  const struct {
    Request request;
    std::string_view text;
    std::string_view expected;
  } cases[] = {
      {Request::UnknownOption, "--bogus",
       "corvane: unknown option '--bogus'\n"
       "Try 'corvane --help' for more information.\n"},
      {Request::UnknownOption, "--bogus http://a.example/",
       "corvane: unknown option '--bogus'\n"
       "Try 'corvane --help' for more information.\n"},
      {Request::UnknownOption, "--version x",
       "corvane: '--version' stands alone, with nothing after it: '--version x'\n"
       "Try 'corvane --help' for more information.\n"},
      {Request::UnknownOption, "--popup x",
       "corvane: '--popup' stands alone, with nothing after it: '--popup x'\n"
       "Try 'corvane --help' for more information.\n"},
      {Request::NotAnAddress, "127.0.0.1:9",
       "corvane: the start address '127.0.0.1:9' is not an absolute address; give it whole, "
       "with its scheme, such as 'http://127.0.0.1:9/'\n"},
      {Request::NotAnAddress, "chat.example/login.php",
       "corvane: the start address 'chat.example/login.php' is not an absolute address; give it "
       "whole, with its scheme, such as 'http://chat.example/login.php'\n"},
      {Request::NotAnAddress, "two words",
       "corvane: the start address 'two words' is not an absolute address; give it whole, with "
       "its scheme\n"},
      {Request::NotAnAddress, "a\nb",
       "corvane: the start address 'a?b' is not an absolute address; give it whole, with its "
       "scheme\n"},
      {Request::NotAnAddress, "C:\\pages\\x.htm",
       "corvane: the start address 'C:\\pages\\x.htm' is a local drive path, which the shell "
       "never opens; give it as a file: address, such as 'file:///C:/pages/x.htm'\n"},
      {Request::Start, "http://a.example/", ""},
      {Request::Help, "--help", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Refusal(c.request, c.text), c.expected) << c.text;
    const std::u16string wide(c.text.begin(), c.text.end());
    EXPECT_EQ(Refusal(c.request, std::u16string_view(wide)), c.expected) << c.text;
  }
  // The UTF-16 text is named in UTF-8; a lone surrogate cannot be, and is replaced.
  EXPECT_EQ(Refusal(Request::NotAnAddress, u"客服:8080"),
            "corvane: the start address '客服:8080' is not an absolute address; give it whole, "
            "with its scheme, such as 'http://客服:8080/'\n");
  EXPECT_EQ(Refusal(Request::UnknownOption, std::u16string_view(u"-\xD800", 2)),
            "corvane: unknown option '-\xEF\xBF\xBD'\nTry 'corvane --help' for more "
            "information.\n");
}

}  // namespace
}  // namespace corvane::startup
