#pragma once

// The tray, program start, modules and the ANSI code page on the real shell32, kernel32 and
// comctl32 calls.

#include <set>
#include <utility>

#include "Win32.h"

namespace corvane::win32 {

class Win32Shell final : public platform::Shell {
 public:
  bool Shell_NotifyIconA(std::uint32_t message, std::span<const std::uint8_t> record) override;
  // An icon whose NIM_ADD the shell accepted, until its NIM_DELETE.
  bool TrayIconShown(Handle hWnd, std::int32_t id) override;
  std::intptr_t ShellExecuteA(Handle owner, const std::string& operation, const std::string& file,
                              const std::string& parameters, const std::string& directory,
                              std::int32_t showCmd) override;

 private:
  std::set<std::pair<Handle, std::int32_t>> m_added;
};

class Win32Modules final : public platform::Modules {
 public:
  bool InitCommonControlsEx(const platform::INITCOMMONCONTROLSEX& init) override;
  ModuleHandle LoadLibraryA(const std::string& name) override;
  bool FreeLibrary(ModuleHandle module) override;
};

class Win32CodePage final : public platform::CodePage {
 public:
  std::string WideToAnsi(std::u16string_view text) override;
  std::u16string AnsiToWide(std::string_view bytes) override;
  bool IsDBCSLeadByte(unsigned char byte) override { return ::IsDBCSLeadByte(byte) != FALSE; }
};

}  // namespace corvane::win32
