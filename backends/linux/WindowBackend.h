#pragma once

// The window side of the Linux backend, built once: the main window with its controls, the
// form library's application services, the desktop and the window procedures. The composition
// root adds the desk services and hands both to the core.

#include <memory>
#include <string>

#include "browser/Browser.h"
#include "common/FormValues.h"
#include "icons/Icons.h"
#include "platform/Platform.h"
#include "session/WindowSide.h"
#include "window/Desktop.h"
#include "window/EventRelay.h"
#include "window/FormApplication.h"
#include "window/FormControls.h"
#include "window/LocaleRules.h"
#include "window/MainWindow.h"
#include "window/Modules.h"
#include "window/WindowProcedures.h"

namespace corvane::linuxwin {

struct StartInfo {
  std::string commandLine;     // the arguments after the program name, joined by one blank
  std::string executableDir;   // where the program lives
  std::string messagesLocale;  // LC_ALL / LC_MESSAGES / LANG
  std::string numericLocale;   // LC_ALL / LC_NUMERIC / LANG
};

// Names the program for the desktop (WM_CLASS "corvane", "Corvane"); before GTK starts.
void NameProgram();

struct WindowBackend {
  WindowBackend(linuxdesk::Icons& icons, const StartInfo& start);
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  // The form's controls as the core takes them, with the capture control from the desk side.
  platform::ClientControls Controls(platform::CaptureControl& capture);

  // Realizes the window and its controls, so that handles exist before load.
  void Realize();
  // Shows the window in its normal state after load.
  void ShowNormal();

  EventRelay relay;
  WindowProcedureTable procedures{relay};
  MainWindow form;
  WebKitBrowser wb;
  GlibTimer c_timeout;
  GlibTimer c_flashTaskBar;
  FocusButton c_btnFocus;
  backend::PictureHolder c_normalIcon;
  backend::PictureHolder c_grayIcon;
  backend::ItemMenu menuSys;
  FormApplication app;
  IconResources resources;
  EnvironmentLocale locale;
  X11Desktop desktop{form};
  NoModules modules;
  linuxdesk::WindowSide windowSide;
};

}  // namespace corvane::linuxwin
