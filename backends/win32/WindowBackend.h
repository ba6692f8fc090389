#pragma once

// The Windows backend, built once: the main window with its controls, the form library's
// application services and every system service the core reaches. The composition root hands
// it to the core.

#include "Browser.h"
#include "CaptureControl.h"
#include "Desktop.h"
#include "EventRelay.h"
#include "FormApplication.h"
#include "FormControls.h"
#include "MainWindow.h"
#include "Shell.h"
#include "Win32.h"
#include "WindowProcedures.h"

namespace corvane::win32 {

struct WindowBackend {
  explicit WindowBackend(HINSTANCE instance);
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  platform::Platform Wiring();
  // Shows the window in its normal state after load.
  void ShowNormal();

  EventRelay relay;
  Win32WindowProcedures procedures{relay};
  Win32KeyboardHook keyboardHook{relay};
  MainWindow form;
  WebBrowserHost wb;
  WindowTimer c_timeout;
  WindowTimer c_flashTaskBar;
  FocusButton c_btnFocus;
  backend::PictureHolder c_normalIcon;
  backend::PictureHolder c_grayIcon;
  backend::ItemMenu menuSys;
  ScreenCapture m_captureKit;
  FormApplication app;
  IconResources resources;
  UserLocale locale;
  Win32Desktop desktop;
  Win32InputClock inputClock;
  Win32Shell shell;
  Win32Modules modules;
  Win32CodePage codePage;
};

}  // namespace corvane::win32
