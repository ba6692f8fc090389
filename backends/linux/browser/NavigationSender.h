#pragma once

// Which document started a navigation, as far as WebKitGTK tells the shell's process.
//
// The navigation action names neither the frame nor the document that started it, and its
// target proves nothing (a foreign frame may navigate itself to an address on the console's
// origin). What it does carry is the Referer the engine put on the request: the initiating
// document's address, or its origin under a stricter referrer policy. A page can withhold it
// (referrerpolicy="no-referrer") but cannot make it name another origin. Redirects are never
// taken as coming from a document.

#include <webkit2/webkit2.h>

#include <string>

namespace corvane::linuxwin {

// The sender's address or origin; empty when the engine gives no way to tell.
std::string NavigationSenderOf(WebKitNavigationAction* action);

}  // namespace corvane::linuxwin
