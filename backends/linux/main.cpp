// The composition root of the Linux shell: GTK on X11, WebKitGTK, the desk services.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "EngineEnvironment.h"
#include "ProcessInfo.h"
#include "SingleInstance.h"
#include "WindowBackend.h"
#include "app/Client.h"
#include "base/Log.h"
#include "common/CommandLineOptions.h"
#include "desk/DeskServices.h"
#include "desk/LocaleName.h"

namespace {

using namespace corvane;

// The desk services, built through their factories around the window side.
struct DeskServices {
  DeskServices(linuxwin::WindowBackend& window, linuxdesk::Icons& icons,
               const std::string& ctypeLocale)
      : codePage(linuxdesk::MakeCodePage(ctypeLocale)),
        shell(linuxdesk::MakeShell(window.windowSide, icons, *codePage)),
        keyboardHook(linuxdesk::MakeSessionKeyboardHook(window.windowSide)),
        inputClock(linuxdesk::MakeInputClock()),
        capture(linuxdesk::MakeCaptureControl([&window](const std::u16string& first,
                                                        const std::u16string& second,
                                                        const std::u16string& third) {
          window.relay.Raise([&](platform::FormEvents& events) {
            events.m_captureKit_OnCaptured(first, second, third);
          });
        })) {}

  std::unique_ptr<platform::CodePage> codePage;
  std::unique_ptr<platform::Shell> shell;
  std::unique_ptr<platform::KeyboardHook> keyboardHook;
  std::unique_ptr<platform::InputClock> inputClock;
  std::unique_ptr<platform::CaptureControl> capture;
};

}  // namespace

int main(int argc, char** argv) {
  if (const auto request = startup::RequestOf(linuxwin::CommandLineText(argc, argv));
      request != startup::Request::Start) {
    std::fputs(startup::Answer(request).c_str(), stdout);
    return 0;
  }
  const char* logLevel = std::getenv("CORVANE_LOG");
  log::SetThreshold(log::ThresholdFromText(logLevel ? logLevel : ""));
  linuxwin::StartInfo start{linuxwin::CommandLineText(argc, argv), linuxwin::ExecutableDirectory(),
                            linuxdesk::LocaleTextFromEnvironment(linuxdesk::kStringsCategory),
                            linuxdesk::LocaleTextFromEnvironment(linuxdesk::kNumbersCategory)};

  // The window, its handle and the desk services are X11 things; under Wayland we run on
  // XWayland.
  gdk_set_allowed_backends("x11");
  // Before any thread starts; a value the user gave is kept.
  linuxwin::PrepareEngineEnvironment();
  linuxwin::NameProgram();
  // Before GTK starts, so that a second start says its one line and nothing else. The display
  // is the one GDK opens on the x11 backend.
  const char* display = std::getenv("DISPLAY");
  linuxwin::SingleInstance instance(display != nullptr ? display : "");
  if (!instance.ShouldRun()) return instance.ExitStatus();
  // GTK is not given the arguments: the command line belongs whole to the start address.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fputs("corvane: cannot open an X11 display (is DISPLAY set?)\n", stderr);
    return 1;
  }

  std::unique_ptr<linuxdesk::Icons> icons = linuxdesk::MakeIcons();
  linuxwin::WindowBackend window(*icons, start);
  DeskServices desk(window, *icons,
                    linuxdesk::LocaleTextFromEnvironment(linuxdesk::kCodePageCategory));
  // Dialogs carry the application icon too.
  guarded([&] {
    if (GdkPixbuf* image = icons->Pixbuf(window.form.Icon().handle))
      gtk_window_set_default_icon(image);
  });

  const platform::Platform wiring{
      window.Controls(*desk.capture),
      platform::Services{window.app, window.resources, window.locale, window.desktop,
                         *desk.inputClock, window.procedures, *desk.keyboardHook, *desk.shell,
                         window.modules, *desk.codePage}};
  {
    Client client(wiring);  // initialisation
    window.relay.Attach(&client);
    // A later start on this display brings the window up as a tray click does.
    instance.SetOnActivate([&client] { client.F_PopWindow(); });
    window.form.SetOnDestroyed([] {
      if (gtk_main_level() > 0) gtk_main_quit();
    });

    window.Realize();
    window.relay.Raise([](platform::FormEvents& events) { events.Form_Load(); });
    window.ShowNormal();
    // An unload during load still has the window to destroy, which ends the loop.
    if (!window.form.Destroyed()) gtk_main();
    window.relay.Raise([](platform::FormEvents& events) { events.Form_Terminate(); });
    window.relay.Attach(nullptr);
    instance.SetOnActivate(nullptr);
  }
  return 0;
}
