#pragma once

// What the program makes of its command line before anything starts: the words it answers
// instead of starting ("--help" or "-h", "--version" or "-V", each as the whole argument text),
// the words that hand a hot-key chord to the shell already running ("--popup",
// "--capture-key"), a start address, or a command line it refuses. A start address must be absolute
// (a scheme and its colon); everything else the engine would only answer with an error page of its
// own, so it is refused here with one line that says why.

#include <string>
#include <string_view>

namespace corvane::startup {

enum class Request {
  Start,          // empty (the default address) or an absolute address, taken whole
  Help,           // "--help" or "-h"
  Version,        // "--version" or "-V"
  UnknownOption,  // any other text starting with "-"
  NotAnAddress,   // no scheme, a "host:port", or a local drive path
  Settings,       // "--settings", alone or followed by a blank and a start address
  PopUp,          // "--popup": the pop-up chord, for the running shell
  CaptureKey,     // "--capture-key": the capture chord, for the running shell
};

// The exit status of a refused command line, as for any usage error.
inline constexpr int kUsageStatus = 2;

// `argumentText` is the whole text after the program's name, as the start address takes it.
Request RequestOf(std::string_view argumentText);
Request RequestOf(std::u16string_view argumentText);

inline bool Refused(Request request) {
  return request == Request::UnknownOption || request == Request::NotAnAddress;
}

// For desktops that keep the keys from every observer and bind commands to keys instead: the
// running shell takes the chord as if its keyboard hook had seen it.
inline bool HandsOverAChord(Request request) {
  return request == Request::PopUp || request == Request::CaptureKey;
}

// The start address after "--settings", "" for none: the settings are printed as a start with
// that address would use them.
std::string_view SettingsAddress(std::string_view argumentText);
std::u16string_view SettingsAddress(std::u16string_view argumentText);

// What the program prints for Help or Version, ending in a line break; "" otherwise (the
// settings' answer the backend composes from what it reads).
std::string Answer(Request request);

// What the program prints on standard error for a refused command line, in UTF-8, naming
// `argumentText` and ending in a line break; "" for a request that is not refused.
std::string Refusal(Request request, std::string_view argumentText);
std::string Refusal(Request request, std::u16string_view argumentText);

}  // namespace corvane::startup
