#include "SingleInstance.h"

#include <cstdio>

#include "tray/NotifyIconData.h"

namespace corvane::win32 {
namespace {

constexpr wchar_t kMutexName[] = L"Local\\Corvane.Shell";
constexpr wchar_t kWindowClass[] = L"Client";
constexpr LPARAM kLeftButtonUp = WM_LBUTTONUP;

// The first shell may hold the mutex a moment before its window exists.
HWND FindRunningWindow() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (HWND found = ::FindWindowW(kWindowClass, nullptr)) return found;
    ::Sleep(100);
  }
  return nullptr;
}

}  // namespace

SingleInstance::SingleInstance() {
  m_mutex = ::CreateMutexW(nullptr, FALSE, kMutexName);
  // Without the mutex nothing can be told apart: this start runs, as every start did.
  if (m_mutex == nullptr || ::GetLastError() != ERROR_ALREADY_EXISTS) return;

  HWND running = FindRunningWindow();
  if (running == nullptr) {
    m_outcome = Outcome::NoWindow;
    std::fputs("corvane: already running in this session, but its window was not found\n", stderr);
    return;
  }
  // Only the process the user just started may hand the foreground on.
  DWORD pid = 0;
  ::GetWindowThreadProcessId(running, &pid);
  if (pid != 0) ::AllowSetForegroundWindow(pid);
  ::PostMessageW(running, tray::WM_TRAY_CALLBACK, 0, kLeftButtonUp);
  m_outcome = Outcome::HandedOver;
  std::fputs("corvane: already running in this session; its window is brought to the front\n",
             stderr);
}

SingleInstance::~SingleInstance() {
  if (m_mutex != nullptr) ::CloseHandle(m_mutex);
}

}  // namespace corvane::win32
