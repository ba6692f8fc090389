// The composition root of the Windows shell: raw Win32, the system's WebBrowser object, the
// shell's tray and a low-level keyboard hook, all on the one user-interface thread.

#include "SingleInstance.h"
#include "WindowBackend.h"
#include "app/Client.h"
#include "base/Log.h"
#include "common/CommandLineOptions.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The message loop, until the main window is destroyed.
void RunMessageLoop() {
  MSG msg{};
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

bool Valid(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool Write(HANDLE out, const std::string& text) {
  DWORD written = 0;
  return Valid(out) &&
         ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

std::wstring WideFromUtf8(const std::string& text) {
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0)
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
  return wide;
}

// What the program says instead of starting (the answer to --help or --version, or why the
// command line is refused). A GUI program has no console of its own: the text goes to the
// standard handle it was given (a redirection) or the console it was started from, and into a
// message box when there is neither, as when started from a shortcut.
void Say(const std::string& text, DWORD standardHandle, UINT icon) {
  if (Write(::GetStdHandle(standardHandle), text)) return;
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    const bool written = Write(console, text);
    if (Valid(console)) ::CloseHandle(console);
    if (written) return;
  }
  ::MessageBoxW(nullptr, WideFromUtf8(text).c_str(), L"Corvane", MB_OK | icon);
}

// Log lines go to standard error as on Linux, which a GUI program has only when started with a
// redirection; and to the debugger's output, where a debugger or DebugView reads them however
// the program was started.
void WriteLogLine(corvane::log::Level, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  ::OutputDebugStringW(WideFromUtf8(std::string(line) + "\n").c_str());
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  using namespace corvane;
  // Answered before anything starts, also while another shell runs.
  const std::u16string commandLine = win32::ArgumentText(::GetCommandLineW());
  if (const auto request = startup::RequestOf(commandLine); request != startup::Request::Start) {
    if (startup::Refused(request)) {
      Say(startup::Refusal(request, commandLine), STD_ERROR_HANDLE, MB_ICONERROR);
      return startup::kUsageStatus;
    }
    Say(startup::Answer(request), STD_OUTPUT_HANDLE, MB_ICONINFORMATION);
    return 0;
  }
  const char* logLevel = std::getenv("CORVANE_LOG");
  log::SetThreshold(log::ThresholdFromText(logLevel ? logLevel : ""));
  log::SetSink({&WriteLogLine, {}});
  const win32::SingleInstance oneShell;
  if (!oneShell.ShouldRun()) return oneShell.ExitStatus();
  // The browser object is an apartment-threaded OLE object.
  const HRESULT ole = ::OleInitialize(nullptr);
  {
    win32::WindowBackend window(instance);
    const platform::Platform wiring = window.Wiring();
    Client client(wiring);  // initialisation
    window.relay.Attach(&client);
    window.relay.Raise([](platform::FormEvents& events) { events.Form_Load(); });
    window.ShowNormal();
    // An unload during load already destroyed the window and posted the loop's end.
    RunMessageLoop();
    window.relay.Raise([](platform::FormEvents& events) { events.Form_Terminate(); });
    window.relay.Attach(nullptr);
  }
  if (SUCCEEDED(ole)) ::OleUninitialize();
  return 0;
}
