// The composition root of the Windows shell: raw Win32, the system's WebBrowser object, the
// shell's tray and a low-level keyboard hook, all on the one user-interface thread.

#include "CommandLineAnswer.h"
#include "FormApplication.h"
#include "WindowBackend.h"
#include "app/Client.h"
#include "base/Log.h"
#include "common/CommandLineOptions.h"

#include <cstdlib>

namespace {

// The message loop, until the main window is destroyed.
void RunMessageLoop() {
  MSG msg{};
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  using namespace corvane;
  const char* logLevel = std::getenv("CORVANE_LOG");
  log::SetThreshold(log::ThresholdFromText(logLevel ? logLevel : ""));
  const auto request = startup::RequestOf(win32::ArgumentText(::GetCommandLineW()));
  if (request != startup::Request::Start) {
    win32::ShowAnswer(startup::Answer(request));
    return 0;
  }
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
