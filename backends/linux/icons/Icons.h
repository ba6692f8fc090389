#pragma once

// The desk side of the Linux backend: tray icon and balloons, the ANSI code page, the keyboard
// hook, the input clock, the capture control, program start and the icon resources. The window
// side (backends/linux) builds these through the factories below at the composition root.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/Types.h"
#include "desk/IconSizes.h"
#include "platform/CaptureControl.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/KeyboardHook.h"
#include "platform/Shell.h"

namespace corvane::linuxdesk {

// What the desk services need of the window side.
struct WindowSide {
  // Delivers a message to a window's current procedure, synchronously, on the UI thread.
  std::function<LResult(Handle, Msg, WParam, LParam)> sendMessage;
  // Where the next popup menu opens, in root-window pixels (a tray host's ContextMenu(x, y)).
  std::function<void(int x, int y)> setPopupAnchor;
  // Hands the window an activation token a desktop portal gave, before the core brings it to
  // the front.
  std::function<void(const std::string& token)> useActivationToken;
};

// The icon resources embedded in the executable: "1" (the application icon), "ICO_GRAY" and
// "ICO_TRANSPARENT". Pictures live as long as this object.
class Icons {
 public:
  virtual ~Icons() = default;
  // Throws corvane::Failure for a name the resources lack.
  virtual IconPicture Load(std::u16string_view name) = 0;
  // The image of a loaded picture (its first, smallest size; IconSizes gives them all);
  // nullptr for a handle never handed out. Not a new reference.
  virtual GdkPixbuf* Pixbuf(std::int32_t handle) = 0;
};

std::unique_ptr<Icons> MakeIcons();

// Chosen from the locale text of the ctype category (LC_ALL, LC_CTYPE, LANG): 936 for zh_CN and
// zh_SG, 950 for zh_TW and zh_HK, 1252 otherwise (CodePageForLocale).
std::unique_ptr<platform::CodePage> MakeCodePage(std::string_view localeText);

// Tray icon (StatusNotifierItem, falling back to an XEmbed icon), balloons (desktop
// notifications) and program start (posix_spawn).
std::unique_ptr<platform::Shell> MakeShell(WindowSide& window, Icons& icons,
                                           platform::CodePage& codePage);

// XInput2 raw key events on the root window of $DISPLAY, on a connection of its own.
std::unique_ptr<platform::KeyboardHook> MakeKeyboardHook();
// The hook for this session: the above on X11; on Wayland the above plus the two chords bound
// through the desktop's GlobalShortcuts portal.
std::unique_ptr<platform::KeyboardHook> MakeSessionKeyboardHook(WindowSide& window);

// A millisecond tick count and the desktop's idle time from the first source the session offers
// (desk/IdleSources.h), picked once here and named in the log.
std::unique_ptr<platform::InputClock> MakeInputClock();

// The screen-capture control; `onCaptured` runs later on the UI thread with the three texts.
using CapturedHandler = std::function<void(
    const std::u16string& first, const std::u16string& second, const std::u16string& third)>;
std::unique_ptr<platform::CaptureControl> MakeCaptureControl(CapturedHandler onCaptured);

}  // namespace corvane::linuxdesk
