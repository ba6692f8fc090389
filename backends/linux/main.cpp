// The composition root of the Linux shell: GTK on X11, WebKitGTK, the desk services.

#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "EngineEnvironment.h"
#include "ProcessInfo.h"
#include "SessionEnd.h"
#include "SettingsFiles.h"
#include "SingleInstance.h"
#include "WindowBackend.h"
#include "app/Client.h"
#include "base/Log.h"
#include "bridge/PermissionPolicy.h"
#include "browser/EngineRuntime.h"
#include "browser/EngineSandbox.h"
#include "capture/CaptureControl.h"
#include "common/CommandLineOptions.h"
#include "common/DeskSettings.h"
#include "icons/Icons.h"
#include "idle/SessionInputClock.h"
#include "keys/SessionKeyboardHook.h"
#include "session/CodePage.h"
#include "session/LocaleName.h"
#include "session/Utf8.h"
#include "shell/Shell.h"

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
  std::unique_ptr<linuxdesk::SessionKeyboardHook> keyboardHook;
  std::unique_ptr<platform::InputClock> inputClock;
  std::unique_ptr<platform::CaptureControl> capture;
};

// Started as a systemd unit (a desktop's menu under systemd user sessions), standard error is a
// stream into the journal; a terminal or a redirection is not.
bool StandardErrorIsJournal() {
  const char* stream = std::getenv("JOURNAL_STREAM");
  struct stat status {};
  return stream != nullptr && fstat(STDERR_FILENO, &status) == 0 &&
         log::IsJournalStream(stream, status.st_dev, status.st_ino);
}

// The activation token the desktop gave this start, for the window it may bring up.
std::string ActivationToken() {
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
    if (const char* token = std::getenv(name); token != nullptr && *token != '\0') return token;
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string argumentText = linuxwin::CommandLineText(argc, argv);
  const auto request = startup::RequestOf(argumentText);
  if (startup::Refused(request)) {
    std::fputs(startup::Refusal(request, argumentText).c_str(), stderr);
    return startup::kUsageStatus;
  }
  if (request == startup::Request::Help || request == startup::Request::Version) {
    std::fputs(startup::Answer(request).c_str(), stdout);
    return 0;
  }
  const char* display = std::getenv("DISPLAY");
  if (startup::HandsOverAChord(request))
    return linuxwin::SingleInstance::HandOverChord(
        display != nullptr ? display : "", request == startup::Request::PopUp ? "popup" : "capture",
        ActivationToken());
  log::SetPriorityPrefix(StandardErrorIsJournal());
  // The settings come first: they set the log's level, and their own faults are logged by it.
  const bool settingsOnly = request == startup::Request::Settings;
  const settings::Effective configured = settings::Resolve(linuxwin::SettingsInputs(
      settingsOnly ? std::string(startup::SettingsAddress(argumentText)) : argumentText));
  // Whoever asks for the settings sees every warning about them, whatever the level.
  log::SetThreshold(settingsOnly ? std::max(configured.level, log::Level::Warning)
                                 : configured.level);
  settings::WriteDiagnostics(configured.diagnostics);
  if (settingsOnly) {
    std::fputs(settings::Report(configured).c_str(), stdout);
    return 0;
  }
  // Before anything asks GLib for the runtime folder: it keeps the first answer.
  linuxwin::GiveEngineShortRuntimeFolder();
  linuxwin::StartInfo start{argumentText, linuxwin::ExecutableDirectory(),
                            linuxdesk::LocaleTextFromEnvironment(linuxdesk::kStringsCategory),
                            linuxdesk::LocaleTextFromEnvironment(linuxdesk::kNumbersCategory)};

  // The window, its handle and the desk services are X11 things; under Wayland we run on
  // XWayland.
  gdk_set_allowed_backends("x11");
  // Before any thread starts; a value the user gave is kept.
  linuxwin::PrepareEngineEnvironment();
  linuxwin::LetWebProcessesOutliveTheSessionBus();
  linuxwin::NameProgram();
  // Before GTK starts, so that a second start says its one line and nothing else. The display
  // is the one GDK opens on the x11 backend.
  linuxwin::SingleInstance instance(display != nullptr ? display : "");
  if (!instance.ShouldRun()) return instance.ExitStatus();
  // GTK is not given the arguments: the command line belongs whole to the start address.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fputs("corvane: cannot open an X11 display (is DISPLAY set?)\n", stderr);
    return 1;
  }

  std::unique_ptr<linuxdesk::Icons> icons = linuxdesk::MakeIcons();
  linuxwin::WindowBackend window(*icons, start);
  window.app.UseDeskSettings(linuxdesk::FromUtf8(configured.consoleUrl.text),
                             linuxdesk::FromUtf8(configured.trustedOrigins.text));
  // Those whose commands the core carries out; the same inputs as the core reads at load.
  window.wb.Features().TrustOrigins(bridge::ConsoleOrigins(
      window.app.CommandLine(), window.app.ConsoleAddress(), window.app.TrustedOrigins()));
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
    window.wb.Features().SetOnNotificationClicked([&client] { client.F_PopWindow(); });
    // A sign-out, a shutdown or the display going away signs the agent out of the console.
    linuxwin::SessionEnd sessionEnd([&client] { client.F_SessionEnding(); },
                                    [&window] { window.wb.DisplayLost(); });
    // A chord a later start hands over reaches the core as the keyboard hook's would.
    instance.SetOnHotKey([&desk](std::string_view chord, const std::string& token) {
      desk.keyboardHook->PressChord(
          chord == "popup" ? linuxdesk::HotKeyChord::PopUp : linuxdesk::HotKeyChord::Capture,
          token);
    });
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
    window.wb.Features().SetOnNotificationClicked(nullptr);
    instance.SetOnHotKey(nullptr);
  }
  return 0;
}
