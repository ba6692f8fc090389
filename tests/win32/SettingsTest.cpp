// The settings in the registry: values under the policy key and the user's key, as the real
// program reports them with --settings, and a user's value that tries to add an origin.

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The backend's headers bring the Windows headers, after every core header.
#include "RegistrySettings.h"
#include "WindowBackend.h"

namespace corvane::win32 {
namespace {

std::wstring ExecutableDirectory() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text(path);
  return text.substr(0, text.find_last_of(L"\\/"));
}

void DeleteKeys() {
  ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kPolicyKey, KEY_WOW64_64KEY, 0);
  ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kPolicyKey, KEY_WOW64_32KEY, 0);
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kUserKey);
}

void Set(HKEY root, const wchar_t* path, const wchar_t* name, const std::wstring& text) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr,
                              &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  ::RegCloseKey(key);
}

void SetNumber(HKEY root, const wchar_t* path, const wchar_t* name, DWORD number) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr,
                              &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                             sizeof number),
            ERROR_SUCCESS);
  ::RegCloseKey(key);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = end + 1;
  }
  return lines;
}

std::string ReadPipe(HANDLE pipe) {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
    text.append(buffer, got);
  return text;
}

struct ProgramRun {
  DWORD exitCode = 1;
  std::vector<std::string> out, err;
};

// corvane.exe with `arguments`, its standard output and error each into a pipe of ours.
ProgramRun RunSettings(const std::wstring& arguments = L"--settings") {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  ProgramRun run;
  if (!::CreatePipe(&outRead, &outWrite, &inherit, 0) ||
      !::CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    ADD_FAILURE() << "no pipe";
    return run;
  }
  ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  startup.hStdInput = nullptr;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + ExecutableDirectory() + L"\\corvane.exe\" " + arguments;
  const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  if (!started) {
    ADD_FAILURE() << "cannot start corvane.exe: " << ::GetLastError();
  } else {
    // Three short lines fit any pipe's buffer: reading after the end cannot block the child.
    EXPECT_EQ(::WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    ::GetExitCodeProcess(process.hProcess, &run.exitCode);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    run.out = Lines(ReadPipe(outRead));
    run.err = Lines(ReadPipe(errRead));
  }
  ::CloseHandle(outRead);
  ::CloseHandle(errRead);
  return run;
}

// The keys are the machine's and the user's own: one test walks the cases in turn, since the
// tests of this executable may run side by side.
class RegistrySettings : public ::testing::Test {
 protected:
  RegistrySettings() {
    DeleteKeys();
    ::SetEnvironmentVariableW(L"CORVANE_LOG", nullptr);
  }
  ~RegistrySettings() override { DeleteKeys(); }
};

TEST_F(RegistrySettings, ThePolicyBeatsTheUserWhoAddsNoOriginAndFaultsAreNamed) {
  {
    SCOPED_TRACE("values under both keys, as --settings reports them");
    Set(HKEY_LOCAL_MACHINE, kPolicyKey, L"ConsoleUrl", L"https://chat.corp.example/login");
    Set(HKEY_LOCAL_MACHINE, kPolicyKey, L"TrustedOrigins", L"https://sso.corp.example");
    Set(HKEY_CURRENT_USER, kUserKey, L"ConsoleUrl", L"https://mine.example/");
    Set(HKEY_CURRENT_USER, kUserKey, L"TrustedOrigins", L"https://evil.example");
    Set(HKEY_CURRENT_USER, kUserKey, L"LogLevel", L"debug");
    const ProgramRun run = RunSettings();
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.out, (std::vector<std::string>{
                           "ConsoleUrl = \"https://chat.corp.example/login\" (policy)",
                           "TrustedOrigins = \"https://sso.corp.example\" (policy)",
                           "LogLevel = \"debug\" (user registry)",
                       }));
    EXPECT_EQ(run.err, (std::vector<std::string>{
                           "corvane: warning: settings: HKCU\\SOFTWARE\\Corvane\\TrustedOrigins: "
                           "taken only from the system file or the policy key, since a user's "
                           "setting must not widen who may drive the shell; ignored",
                       }));
    DeleteKeys();
  }
  {
    SCOPED_TRACE("a user's origin alone");
    Set(HKEY_CURRENT_USER, kUserKey, L"TrustedOrigins", L"https://evil.example");
    const std::string builtIn = settings::BuiltInDefaults().trustedOrigins;
    const ProgramRun run = RunSettings();
    ASSERT_EQ(run.out.size(), 3u);
    EXPECT_EQ(run.out[1], "TrustedOrigins = \"" + builtIn + "\" (built in)");
    DeleteKeys();
  }
  {
    // Names as Windows matches them, in any case; a value that is not text is named, not read.
    SCOPED_TRACE("names in any case, a value that is not text");
    Set(HKEY_LOCAL_MACHINE, kPolicyKey, L"consoleurl", L"https://chat.corp.example/");
    SetNumber(HKEY_LOCAL_MACHINE, kPolicyKey, L"LogLevel", 3);
    const settings::Effective effective = settings::Resolve(SettingsInputs(u""));
    EXPECT_EQ(effective.consoleUrl.text, "https://chat.corp.example/");
    EXPECT_EQ(effective.consoleUrl.source.kind, settings::SourceKind::Policy);
    EXPECT_EQ(effective.logLevel.source.kind, settings::SourceKind::BuiltIn);
    ASSERT_EQ(effective.diagnostics.size(), 1u);
    EXPECT_EQ(effective.diagnostics[0].subject, "HKLM\\SOFTWARE\\Policies\\Corvane\\LogLevel");
    EXPECT_NE(effective.diagnostics[0].message.find("REG_DWORD"), std::string::npos);
  }
}

// The hook sees every key here: the words that hand a chord over are refused as usage errors,
// before any shell or window could start.
TEST(ChordWords, AreRefusedOnWindowsWithOneLineAndTheUsageStatus) {
  for (const wchar_t* word : {L"--popup", L"--capture-key"}) {
    const ProgramRun run = RunSettings(word);
    EXPECT_EQ(run.exitCode, 2u) << word;
    EXPECT_TRUE(run.out.empty());
    ASSERT_EQ(run.err.size(), 1u);
    EXPECT_NE(run.err[0].find("on Windows the shell sees them itself"), std::string::npos)
        << run.err[0];
  }
}

}  // namespace
}  // namespace corvane::win32
