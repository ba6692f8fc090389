#include "common/CommandLineOptions.h"

#include <gtest/gtest.h>

namespace corvane::startup {
namespace {

TEST(CommandLineOptions, VersionIsTheProjectsAndHelpNamesBothWords) {
  EXPECT_EQ(Answer(Request::Version), "corvane 1.0.0.7\n");
  const std::string help = Answer(Request::Help);
  EXPECT_EQ(help.rfind("Usage: corvane [START-ADDRESS]\n", 0), 0u) << help;
  EXPECT_NE(help.find("--version"), std::string::npos);
  EXPECT_NE(help.find("-V"), std::string::npos);
  EXPECT_NE(help.find("--popup"), std::string::npos);
  EXPECT_NE(help.find("--capture-key"), std::string::npos);
  EXPECT_EQ(help.back(), '\n');
  EXPECT_EQ(Answer(Request::Start), "");
}

}  // namespace
}  // namespace corvane::startup
