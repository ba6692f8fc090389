// Which runtime folders the engine's sandbox cannot use: the shell then gives it one of its own.

#include "browser/EngineRuntime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvane::linuxwin {
namespace {

TEST(EngineRuntime, FoldersTooLongOrWithEscapedCharactersOrNoneAreNotUsed) {
  const std::string longest(75, 'r');  // with the engine's names, just within a socket's path
  struct Case {
    std::optional<std::string> folder;
    const char* problem;  // a word of the reason; nullptr: the folder suits
  } const cases[] = {
      {"/run/user/1000", nullptr},
      {"/home/agent/.run_v2-x.y", nullptr},
      {"/" + longest.substr(1), nullptr},
      {"/" + longest, "too long"},
      {"/" + std::string(119, 'r'), "too long"},
      {"/home/a+b/run", "characters"},
      {"/home/a@b/run", "characters"},
      {"/home/a b/run", "characters"},
      {"/home/ä/run", "characters"},
      {"run/user/1000", "absolute"},
      {"", "not set"},
      {std::nullopt, "not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder.value_or("(unset)"));
    const std::string problem = EngineRuntimeProblem(c.folder);
    if (c.problem == nullptr)
      EXPECT_EQ("", problem);
    else
      EXPECT_NE(std::string::npos, problem.find(c.problem)) << problem;
  }
}

}  // namespace
}  // namespace corvane::linuxwin
