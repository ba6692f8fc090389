#pragma once

// The shell: the notification-area (tray) icon and starting programs. Texts are in the system
// ANSI code page. Operations may throw corvane::Failure.

#include <cstdint>
#include <span>
#include <string>

#include "base/Types.h"

namespace corvane::platform {

inline constexpr std::uint32_t NIM_ADD = 0;
inline constexpr std::uint32_t NIM_MODIFY = 1;
inline constexpr std::uint32_t NIM_DELETE = 2;
inline constexpr std::int32_t SW_SHOW = 5;

class Shell {
 public:
  virtual ~Shell() = default;
  // `record` is the 488-byte call form of the tray icon record.
  virtual bool Shell_NotifyIconA(std::uint32_t message, std::span<const std::uint8_t> record) = 0;
  // Whether a tray shows the icon (window, id) now. An added icon can still be unseen: no tray
  // runs on the desktop, or the one that runs has not taken it in (yet).
  virtual bool TrayIconShown(Handle hWnd, std::int32_t id) = 0;
  virtual std::intptr_t ShellExecuteA(Handle owner, const std::string& operation,
                                      const std::string& file, const std::string& parameters,
                                      const std::string& directory, std::int32_t showCmd) = 0;
};

}  // namespace corvane::platform
