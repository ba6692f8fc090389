#pragma once

// Modules and common controls: the Windows modules the shell keeps loaded do not exist here.

#include "platform/Modules.h"

namespace corvane::linuxwin {

class NoModules final : public platform::Modules {
 public:
  // Nothing to prepare: GTK draws its own controls.
  bool InitCommonControlsEx(const platform::INITCOMMONCONTROLSEX&) override { return true; }
  ModuleHandle LoadLibraryA(const std::string&) override { return 0; }
  bool FreeLibrary(ModuleHandle) override { return false; }
};

}  // namespace corvane::linuxwin
