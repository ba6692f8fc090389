#include "common/CommandLineOptions.h"

#include <gtest/gtest.h>

namespace corvane::startup {
namespace {

TEST(CommandLineOptions, OnlyTheWholeTextHelpOrVersionIsARequest) {
  const struct {
    std::string_view text;
    Request request;
  } cases[] = {
      {"--help", Request::Help},
      {"--version", Request::Version},
      {"", Request::Start},
      {"--HELP", Request::Start},
      {"-h", Request::Start},
      {"--help ", Request::Start},
      {" --version", Request::Start},
      {"--version --help", Request::Start},
      {"--help http://127.0.0.1/", Request::Start},
      {"\"--help\"", Request::Start},
      {"http://127.0.0.1:8765/start?x=--version", Request::Start},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RequestOf(c.text), c.request) << c.text;
    const std::u16string wide(c.text.begin(), c.text.end());
    EXPECT_EQ(RequestOf(std::u16string_view(wide)), c.request) << c.text;
  }
}

TEST(CommandLineOptions, VersionIsTheProjectsAndHelpNamesBothWords) {
  EXPECT_EQ(Answer(Request::Version), "corvane 1.0.0.7\n");
  const std::string help = Answer(Request::Help);
  EXPECT_EQ(help.rfind("Usage: corvane [START-ADDRESS]\n", 0), 0u) << help;
  EXPECT_NE(help.find("--version"), std::string::npos);
  EXPECT_EQ(help.back(), '\n');
  EXPECT_EQ(Answer(Request::Start), "");
}

}  // namespace
}  // namespace corvane::startup
