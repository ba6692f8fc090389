#include "CommandLineAnswer.h"

#include "Win32.h"

namespace corvane::win32 {
namespace {

bool Valid(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool Write(HANDLE out, const std::string& text) {
  DWORD written = 0;
  return Valid(out) &&
         ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

}  // namespace

void ShowAnswer(const std::string& text) {
  if (Write(::GetStdHandle(STD_OUTPUT_HANDLE), text)) return;
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    const bool written = Write(console, text);
    if (Valid(console)) ::CloseHandle(console);
    if (written) return;
  }
  const std::wstring wide(text.begin(), text.end());  // the answers are ASCII
  ::MessageBoxW(nullptr, wide.c_str(), L"Corvane", MB_OK | MB_ICONINFORMATION);
}

}  // namespace corvane::win32
