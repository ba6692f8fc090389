#include "WindowBackend.h"

#include "app/ClientDesign.h"
#include "common/Twips.h"
#include "session/LocaleName.h"
#include "session/Utf8.h"

namespace corvane::linuxwin {

using backend::ToPixels;

void NameProgram() {
  // GDK names the class after the program, capitalised ("Corvane"), when it starts. A
  // gdk_set_program_class here would be lost: GDK 3 overwrites the class then, without freeing
  // the string it was given.
  g_set_prgname("corvane");
}

WindowBackend::WindowBackend(linuxdesk::Icons& icons, const StartInfo& start)
    : form(relay, procedures, icons, ToPixels(design::kClientWidth),
           ToPixels(design::kClientHeight)),
      wb(relay, form.Layout(), design::kBrowserLeft, design::kBrowserTop, design::kBrowserWidth,
         design::kBrowserHeight),
      c_timeout(relay, &platform::FormEvents::c_timeout_Timer, design::kTimeoutInterval,
                design::kTimeoutEnabled),
      c_flashTaskBar(relay, &platform::FormEvents::c_flashTaskBar_Timer, design::kFlashInterval,
                     design::kFlashEnabled),
      c_btnFocus(form.Layout(), design::kFocusButtonWidth, design::kFocusButtonHeight,
                 design::kFocusButtonEnabled, design::kFocusButtonVisible),
      menuSys(design::kMenuCaption, {std::u16string(design::kMenuItemCaptions[0]),
                                     std::u16string(design::kMenuItemCaptions[1])}),
      app(form, linuxdesk::FromUtf8(start.commandLine), linuxdesk::FromUtf8(start.executableDir)),
      resources(icons, linuxdesk::StringLanguageOf(start.messagesLocale)),
      locale(DecimalSeparatorOf(start.numericLocale)) {
  wb.SetShellPageLanguage(linuxdesk::StringLanguageOf(start.messagesLocale));
  wb.Features().CheckSpellingFor(start.messagesLocale);
  form.AddUnloadAction([this] {
    c_timeout.Dispose();
    c_flashTaskBar.Dispose();
  });
  // The window's icon at creation is the application icon.
  guarded([&] { form.SetIcon(icons.Load(design::kAppIcon)); });
  windowSide.sendMessage = [this](Handle hWnd, Msg msg, WParam wParam, LParam lParam) {
    return procedures.Deliver(hWnd, msg, wParam, lParam);
  };
  windowSide.setPopupAnchor = [this](int x, int y) { form.SetPopupAnchor(x, y); };
  windowSide.trayMenuItems = [this] {
    std::vector<std::string> texts;
    for (const std::u16string& item : menuSys.Items()) texts.push_back(linuxdesk::ToUtf8(item));
    return texts;
  };
  windowSide.chooseTrayMenuItem = [this](int index) {
    const auto item = static_cast<std::int16_t>(index);
    relay.Raise([item](platform::FormEvents& events) { events.subMenuSys_Click(item); });
  };
  // On X11 the token travels as the window's startup id, which compositors that issue
  // activation tokens match against the tokens they gave out.
  windowSide.useActivationToken = [this](const std::string& token) {
    gtk_window_set_startup_id(form.Window(), token.c_str());
  };
}

platform::ClientControls WindowBackend::Controls(platform::CaptureControl& capture) {
  return platform::ClientControls{form,         wb,         c_timeout, c_flashTaskBar, c_btnFocus,
                                  c_normalIcon, c_grayIcon, menuSys,   capture};
}

void WindowBackend::Realize() {
  form.Realize();
}

void WindowBackend::ShowNormal() {
  if (!form.Loaded()) return;
  guarded([&] { form.Show(); });
}

}  // namespace corvane::linuxwin
