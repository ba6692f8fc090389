#include "Shell.h"

#include <cstring>

#include "base/Failure.h"

namespace corvane::win32 {
namespace {

// The record's call form: the layout up to dwInfoFlags, without the GUID and balloon icon.
constexpr std::size_t kTrayRecordSize = 488;
static_assert(sizeof(NOTIFYICONDATAA) >= kTrayRecordSize);

}  // namespace

bool Win32Shell::Shell_NotifyIconA(std::uint32_t message, std::span<const std::uint8_t> record) {
  if (record.size() != kTrayRecordSize) throw Failure("not a tray record");
  // The shell reads cbSize bytes of an aligned record; the rest stays zero.
  NOTIFYICONDATAA native{};
  std::memcpy(&native, record.data(), kTrayRecordSize);
  const bool done = ::Shell_NotifyIconA(message, &native) != FALSE;
  const std::pair<Handle, std::int32_t> key{FromHwnd(native.hWnd),
                                            static_cast<std::int32_t>(native.uID)};
  if (message == NIM_ADD && done) m_added.insert(key);
  if (message == NIM_DELETE) m_added.erase(key);
  return done;
}

bool Win32Shell::TrayIconShown(Handle hWnd, std::int32_t id) {
  return m_added.count({hWnd, id}) != 0;
}

std::intptr_t Win32Shell::ShellExecuteA(Handle owner, const std::string& operation,
                                        const std::string& file, const std::string& parameters,
                                        const std::string& directory, std::int32_t showCmd) {
  HINSTANCE result = ::ShellExecuteA(ToHwnd(owner), operation.c_str(), file.c_str(),
                                     parameters.c_str(), directory.c_str(), showCmd);
  return reinterpret_cast<std::intptr_t>(result);
}

bool Win32Modules::InitCommonControlsEx(const platform::INITCOMMONCONTROLSEX& init) {
  ::INITCOMMONCONTROLSEX native{};
  native.dwSize = init.dwSize;
  native.dwICC = init.dwICC;
  return ::InitCommonControlsEx(&native) != FALSE;
}

ModuleHandle Win32Modules::LoadLibraryA(const std::string& name) {
  return reinterpret_cast<ModuleHandle>(::LoadLibraryA(name.c_str()));
}

bool Win32Modules::FreeLibrary(ModuleHandle module) {
  return ::FreeLibrary(reinterpret_cast<HMODULE>(module)) != FALSE;
}

std::string Win32CodePage::WideToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int length = static_cast<int>(text.size());
  const int size = ::WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) throw Failure("cannot convert to the ANSI code page");
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide, length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::u16string Win32CodePage::AnsiToWide(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  const int size = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  if (size <= 0) throw Failure("cannot convert from the ANSI code page");
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), size);
  return Utf16(wide);
}

}  // namespace corvane::win32
