// A child started for a test ends when the test process is killed: the program runs itself as
// a helper that starts a long sleep and kills itself with SIGKILL.

#include "support/TiedChild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/DeskTestSupport.h"

namespace corvane::linuxdesk::testing {
namespace {

constexpr const char* kHelperVariable = "CORVANE_TIED_CHILD_HELPER";

bool Running(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Only as the helper of the case below.
TEST(TiedChild, HelperStartsASleepAndIsKilled) {
  if (std::getenv(kHelperVariable) == nullptr) GTEST_SKIP() << "run by the case below";
  GSubprocess* sleeper = StartTiedChild({"sleep", "600"}, G_SUBPROCESS_FLAGS_STDOUT_SILENCE);
  ASSERT_NE(sleeper, nullptr);
  std::printf("sleeper %s\n", g_subprocess_get_identifier(sleeper));
  std::fflush(stdout);
  raise(SIGKILL);
}

TEST(TiedChild, EndsWhenTheProcessThatStartedItIsKilled) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  setenv(kHelperVariable, "1", 1);
  const std::string output =
      ToolOutput({self, "--gtest_filter=TiedChild.HelperStartsASleepAndIsKilled"});
  unsetenv(kHelperVariable);
  const auto at = output.find("sleeper ");
  ASSERT_NE(at, std::string::npos) << output;
  const pid_t sleeper = std::atoi(output.c_str() + at + 8);
  ASSERT_GT(sleeper, 0);
  const bool ended = SpinUntil([&] { return !Running(sleeper); });
  if (!ended) kill(sleeper, SIGKILL);
  EXPECT_TRUE(ended) << "the sleep outlived the process that started it";
}

}  // namespace
}  // namespace corvane::linuxdesk::testing
