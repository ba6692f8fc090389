// The composition root of the Windows shell: raw Win32, the system's WebBrowser object, the
// shell's tray and a low-level keyboard hook, all on the one user-interface thread.

#include "RegistrySettings.h"
#include "SingleInstance.h"
#include "WindowBackend.h"
#include "app/Client.h"
#include "base/Log.h"
#include "common/CommandLineOptions.h"
#include "common/DeskSettings.h"

#include <algorithm>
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

// The settings' values and the log's lines may hold any text.
std::wstring WideFromUtf8(const std::string& text) {
  return corvane::win32::Wide(corvane::win32::Utf16FromUtf8(text));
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
  const std::u16string argumentText = win32::ArgumentText(::GetCommandLineW());
  const auto request = startup::RequestOf(argumentText);
  if (startup::Refused(request)) {
    Say(startup::Refusal(request, argumentText), STD_ERROR_HANDLE, MB_ICONERROR);
    return startup::kUsageStatus;
  }
  if (request == startup::Request::Help || request == startup::Request::Version) {
    Say(startup::Answer(request), STD_OUTPUT_HANDLE, MB_ICONINFORMATION);
    return 0;
  }
  // The low-level keyboard hook sees every key on this desktop: nothing needs to hand a chord
  // over, and a second shell's chord would only act twice.
  if (startup::HandsOverAChord(request)) {
    Say(std::string("corvane: '") +
            (request == startup::Request::PopUp ? "--popup" : "--capture-key") +
            "' is for desktops that keep the hot keys from every program; on Windows the shell "
            "sees them itself\n",
        STD_ERROR_HANDLE, MB_ICONERROR);
    return startup::kUsageStatus;
  }
  log::SetSink({&WriteLogLine, {}});
  // The settings come first: they set the log's level, and their own faults are logged by it.
  const bool settingsOnly = request == startup::Request::Settings;
  const settings::Effective configured = settings::Resolve(win32::SettingsInputs(
      settingsOnly ? startup::SettingsAddress(argumentText) : std::u16string_view(argumentText)));
  // Whoever asks for the settings sees every warning about them, whatever the level.
  log::SetThreshold(settingsOnly ? std::max(configured.level, log::Level::Warning)
                                 : configured.level);
  settings::WriteDiagnostics(configured.diagnostics);
  if (settingsOnly) {
    Say(settings::Report(configured), STD_OUTPUT_HANDLE, MB_ICONINFORMATION);
    return 0;
  }
  const win32::SingleInstance oneShell;
  if (!oneShell.ShouldRun()) return oneShell.ExitStatus();
  // The browser object is an apartment-threaded OLE object.
  const HRESULT ole = ::OleInitialize(nullptr);
  {
    win32::WindowBackend window(instance);
    window.app.UseDeskSettings(win32::Utf16FromUtf8(configured.consoleUrl.text),
                               win32::Utf16FromUtf8(configured.trustedOrigins.text));
    const platform::Platform wiring = window.Wiring();
    Client client(wiring);  // initialisation
    window.relay.Attach(&client);
    // A sign-out or a shutdown signs the agent out of the console.
    window.form.SetOnSessionEnding([&client] { client.F_SessionEnding(); });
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
