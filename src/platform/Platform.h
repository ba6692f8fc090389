#pragma once

// Everything the core reaches of the platform, wired once at the composition root.

#include "platform/Application.h"
#include "platform/Browser.h"
#include "platform/CaptureControl.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/FormLibrary.h"
#include "platform/KeyboardHook.h"
#include "platform/Modules.h"
#include "platform/Shell.h"
#include "platform/WindowProcedures.h"

namespace corvane::platform {

// The main window and the controls it hosts, as the form library made them.
struct ClientControls {
  Form& form;
  Browser& wb;
  Timer& c_timeout;       // 2000 ms, enabled from creation
  Timer& c_flashTaskBar;  // 600 ms, disabled at creation
  CommandButton& c_btnFocus;
  ImageHolder& c_normalIcon;
  ImageHolder& c_grayIcon;
  Menu& menuSys;  // item array subMenuSys, indexes 0 and 1
  CaptureControl& m_captureKit;
};

struct Services {
  Application& app;
  Resources& resources;
  Locale& locale;
  Desktop& desktop;
  InputClock& inputClock;
  WindowProcedures& windowProcedures;
  KeyboardHook& keyboardHook;
  Shell& shell;
  Modules& modules;
  CodePage& codePage;
};

struct Platform {
  ClientControls controls;
  Services services;
};

}  // namespace corvane::platform
