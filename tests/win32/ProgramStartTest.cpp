// Program start: ShellExecuteA on the stand-in remote-assistance program beside the tests.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// The backend's headers bring the Windows headers, after every core header.
#include "WindowBackend.h"
#include "WindowTestSupport.h"

namespace corvane::win32 {
namespace {

using testing::BackendTest;
using testing::PumpUntil;

std::wstring ExecutableDirectory() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text(path);
  return text.substr(0, text.find_last_of(L"\\/"));
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(BackendTest, ShellExecuteStartsTheProgramBesideWithTheAccessCode) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring log = std::wstring(temp) + L"corvane-rcviewer-" +
                           std::to_wstring(::GetCurrentProcessId()) + L".log";
  ::DeleteFileW(log.c_str());
  ASSERT_TRUE(::SetEnvironmentVariableW(L"CORVANE_RCVIEWER_LOG", log.c_str()));

  Win32CodePage codePage;
  const std::u16string program = Utf16(ExecutableDirectory()) + u"\\rcviewer.exe";
  Win32Shell shell;
  const std::intptr_t result = shell.ShellExecuteA(
      window->hWnd(), "open", codePage.WideToAnsi(program), "accesscode=AB12%20x", "", SW_SHOW);
  EXPECT_GT(result, 32);
  EXPECT_TRUE(PumpUntil([&] { return !ReadAll(log).empty(); }, 15000));
  std::string line = ReadAll(log);
  // The stand-in writes its line in text mode: CR LF on Windows.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  EXPECT_EQ(line, "rcviewer: accesscode=AB12%20x");
  ::DeleteFileW(log.c_str());
  ::SetEnvironmentVariableW(L"CORVANE_RCVIEWER_LOG", nullptr);
}

}  // namespace
}  // namespace corvane::win32
