#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProcessInfo.h"

namespace corvane::linuxwin {
namespace {

TEST(CommandLineText, JoinsTheArgumentsAfterTheProgramByOneBlank) {
  const char* none[] = {"corvane"};
  EXPECT_EQ(CommandLineText(1, none), "");
  const char* one[] = {"corvane", "http://h/x?id=5"};
  EXPECT_EQ(CommandLineText(2, one), "http://h/x?id=5");
  const char* several[] = {"corvane", "\"C:\\pages\\a", "b.htm\"", "--display=:1"};
  EXPECT_EQ(CommandLineText(4, several), "\"C:\\pages\\a b.htm\" --display=:1");
}

TEST(ExecutableDirectory, IsTheDirectoryOfTheRunningProgram) {
  const std::string dir = ExecutableDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "corvane_linux_backend_tests"));
}

}  // namespace
}  // namespace corvane::linuxwin
