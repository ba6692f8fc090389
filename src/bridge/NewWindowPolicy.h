#pragma once

// A page asking for a new window that the before-navigate event let go ahead.
//
// The console's own scripts may open pop-ups of the shell (a sign-in window that hands a token
// back to its opener, a chat popped out): only they need `window.opener` and `postMessage`,
// which a window of another program cannot give. Everything else a page asks for, a link the
// agent clicks with target=_blank and any request of another origin, goes to the user's default
// program for it, but only for web and mail addresses; any other scheme could start an
// arbitrary local handler. A pop-up never commands the shell.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::bridge {

bool OpensInDefaultProgram(std::u16string_view address);

// How the page asked for the window.
enum class NewWindowKind {
  Script,  // window.open
  Link,    // a link or form with a target of its own, or "open in new window"
};

enum class NewWindowVerdict { Popup, DefaultProgram, Refused };

struct NewWindowRequest {
  std::u16string_view address;
  // The asking document's address or origin, as the engine reports it; empty when unknown.
  std::u16string_view sender;
  NewWindowKind kind = NewWindowKind::Link;
  bool fromPopup = false;      // asked by a document in one of the shell's pop-ups
  std::size_t openPopups = 0;  // pop-ups open now
};

// Pop-ups open at once: a console page stuck in a loop must not bury the desk in windows.
inline constexpr std::size_t kMostPopups = 8;

NewWindowVerdict DecideNewWindow(const NewWindowRequest& request,
                                 const std::vector<std::u16string>& consoleOrigins);

// A navigation inside a pop-up (its page or a frame of it).
enum class PopupNavigationVerdict {
  Allowed,
  Command,  // holds the command marker: a pop-up is not the console's window
  Scheme,   // neither web nor about:blank
};

PopupNavigationVerdict JudgePopupNavigation(std::u16string_view address);

}  // namespace corvane::bridge
