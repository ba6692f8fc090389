#pragma once

// What the form library offers about the running application: its identity, its resources,
// the locale rules it follows, the modal question box and the event loop.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Types.h"

namespace corvane::platform {

class Form;

struct VersionNumbers {
  std::int32_t major = 0, minor = 0, revision = 0;
};

// Message box styles and answers, with the values of the form library.
inline constexpr std::int32_t vbOKCancel = 1;
inline constexpr std::int32_t vbQuestion = 32;
inline constexpr std::int32_t vbDefaultButton1 = 0;
inline constexpr std::int32_t IDOK = 1;
inline constexpr std::int32_t IDCANCEL = 2;

class Application {
 public:
  virtual ~Application() = default;

  virtual std::u16string Title() = 0;
  virtual VersionNumbers Version() = 0;
  // Directory of the executable, without a trailing separator.
  virtual std::u16string Path() = 0;
  // The platform's path separator ("\\" on Windows, "/" on POSIX).
  virtual std::u16string PathSeparator() = 0;
  // The command-line argument text after the program's own name and the blanks that follow it.
  virtual std::u16string CommandLine() = 0;
  // What this desk's settings say, resolved by the backend before the window exists (the
  // built-in values when nothing is set): the console address opened when the command line
  // names none, and the further origins whose documents may send commands (addresses or
  // origins separated by blanks, commas or semicolons).
  virtual std::u16string ConsoleAddress() = 0;
  virtual std::u16string TrustedOrigins() = 0;
  virtual std::intptr_t hInstance() = 0;

  // Processes every event waiting in the queue, then returns.
  virtual void DoEvents() = 0;
  // The open windows, in the library's order.
  virtual std::vector<Form*> Forms() = 0;
  // The modal question box; returns the button pressed (IDOK, IDCANCEL).
  virtual std::int32_t MsgBox(std::u16string_view prompt, std::int32_t buttons,
                              std::u16string_view title) = 0;
  // Ends the program now, without waiting for anything under way (a script call, the event
  // loop): for a desktop session that will not wait any longer. A real platform does
  // not return from it.
  virtual void EndNow() = 0;
};

// The executable's resources.
class Resources {
 public:
  virtual ~Resources() = default;
  // The language the resource loader picks for the string table: 1028, 1033, 2052 or 3076,
  // or another language id, for which the core falls back to 1033.
  virtual std::uint16_t StringLanguage() = 0;
  // Loads the icon resource of that name ("1", "ICO_GRAY", "ICO_TRANSPARENT") as a picture.
  virtual IconPicture LoadResIcon(std::u16string_view name) = 0;
};

// The system locale's rules that the core follows.
class Locale {
 public:
  virtual ~Locale() = default;
  virtual std::u16string LowerCase(std::u16string_view text) = 0;
  virtual char16_t DecimalSeparator() = 0;
};

}  // namespace corvane::platform
