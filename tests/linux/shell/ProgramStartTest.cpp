#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "icons/Icons.h"
#include "session/CodePage.h"
#include "shell/Shell.h"
#include "support/DeskTestSupport.h"

namespace corvane::linuxdesk {
namespace {

using namespace std::chrono_literals;
using testing::ReadFile;
using testing::SpinUntil;

// Children of this process that have ended but were not reaped.
int Zombies() {
  int count = 0;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return 0;
  while (dirent* e = readdir(proc)) {
    const std::string stat = ReadFile(std::string("/proc/") + e->d_name + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 4 > stat.size()) continue;
    const char state = stat[close + 2];
    const long ppid = std::strtol(stat.c_str() + close + 4, nullptr, 10);
    if (ppid == getpid() && state == 'Z') ++count;
  }
  closedir(proc);
  return count;
}

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = testing::MakeTempDir();
    m_log = m_dir + "/rcviewer.log";
    setenv("CORVANE_RCVIEWER_LOG", m_log.c_str(), 1);
    m_codePage = MakeCodePage("en_US.UTF-8");
    m_shell = MakeShell(m_window, *m_icons, *m_codePage);
  }
  void TearDown() override {
    unsetenv("CORVANE_RCVIEWER_LOG");
    testing::RemoveTree(m_dir);
  }
  std::intptr_t Start(const std::string& file, const std::string& parameters) {
    return m_shell->ShellExecuteA(1, "open", file, parameters, "", 5);
  }
  std::string WaitForLog(std::size_t lines) {
    SpinUntil([&] {
      const std::string text = ReadFile(m_log);
      return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines;
    });
    return ReadFile(m_log);
  }

  std::string m_dir, m_log;
  WindowSide m_window;
  std::unique_ptr<Icons> m_icons = MakeIcons();
  std::unique_ptr<platform::CodePage> m_codePage;
  std::unique_ptr<platform::Shell> m_shell;
};

TEST_F(ProgramStart, TheStandInGetsTheParameterTextAsItsOneArgument) {
  EXPECT_GT(Start(CORVANE_RCVIEWER, "accesscode=AB12cd"), 32);
  EXPECT_EQ(WaitForLog(1), "rcviewer: accesscode=AB12cd\n");
}

TEST_F(ProgramStart, NothingInTheParameterTextIsInterpreted) {
  // Blanks, quotes and shell syntax reach the program as they are, in one argument.
  const std::string code = "accesscode=a%20b c\"d';$(touch " + m_dir + "/pwned)`id`|&>x*?~\\n$HOME";
  EXPECT_GT(Start(CORVANE_RCVIEWER, code), 32);
  EXPECT_EQ(WaitForLog(1), "rcviewer: " + code + "\n");
  EXPECT_FALSE(std::ifstream(m_dir + "/pwned").good());
}

TEST_F(ProgramStart, TwoStartsStartTwoInstancesAndNoneIsLeftAZombie) {
  EXPECT_GT(Start(CORVANE_RCVIEWER, "accesscode=1"), 32);
  EXPECT_GT(Start(CORVANE_RCVIEWER, "accesscode=2"), 32);
  const std::string log = WaitForLog(2);
  EXPECT_NE(log.find("rcviewer: accesscode=1\n"), std::string::npos);
  EXPECT_NE(log.find("rcviewer: accesscode=2\n"), std::string::npos);
  EXPECT_TRUE(SpinUntil([] { return Zombies() == 0; }));
}

TEST_F(ProgramStart, AnsiTextIsConvertedBackToUtf8) {
  EXPECT_GT(Start(CORVANE_RCVIEWER, "accesscode=caf\xe9"), 32);  // "café" in the Western page
  EXPECT_EQ(WaitForLog(1), "rcviewer: accesscode=caf\xc3\xa9\n");
}

TEST_F(ProgramStart, FailuresReturnAtMost32) {
  EXPECT_LE(Start(m_dir + "/missing.exe", "accesscode=1"), 32);
  EXPECT_LE(Start("", "accesscode=1"), 32);
  EXPECT_LE(Start(m_dir, "accesscode=1"), 32);  // a directory is no program
  EXPECT_LE(m_shell->ShellExecuteA(1, "print", CORVANE_RCVIEWER, "x", "", 5), 32);
  testing::SpinFor(200ms);
  EXPECT_EQ(ReadFile(m_log), "");
}

TEST_F(ProgramStart, AFailedStartIsLoggedByNameWithoutTheAccessCode) {
  std::vector<std::string> lines;
  // A clock far past the earlier lines of the same kind, so that none of them holds this back.
  log::SetSink({[&](log::Level, std::string_view line) { lines.emplace_back(line); },
                [] { return std::chrono::steady_clock::now() + std::chrono::hours(1); }});
  EXPECT_LE(Start(m_dir + "/rcviewer.exe", "accesscode=Secret42"), 32);
  log::SetSink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("error"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(m_dir + "/rcviewer.exe"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("Secret42"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace corvane::linuxdesk
