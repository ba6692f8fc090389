#pragma once

// Loading and freeing modules, and preparing the common controls. Names are in the system ANSI
// code page. Operations may throw corvane::Failure.

#include <cstdint>
#include <string>

#include "base/Types.h"

namespace corvane::platform {

inline constexpr std::uint32_t ICC_USEREX_CLASSES = 0x200;

struct INITCOMMONCONTROLSEX {
  std::uint32_t dwSize = 0;
  std::uint32_t dwICC = 0;
};

class Modules {
 public:
  virtual ~Modules() = default;
  virtual bool InitCommonControlsEx(const INITCOMMONCONTROLSEX& init) = 0;
  // Returns the module handle, 0 on failure.
  virtual ModuleHandle LoadLibraryA(const std::string& name) = 0;
  virtual bool FreeLibrary(ModuleHandle module) = 0;
};

}  // namespace corvane::platform
