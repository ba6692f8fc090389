#pragma once

// The shell's own pages, shown in place of the console when it cannot be reached, its page
// keeps stopping, or the browser engine refuses its address. Their one button posts to the script
// message handler kShellPageHandler: it works without the command channel, which ignores everything
// while such a page is shown.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::linuxwin {

inline constexpr const char* kShellPageHandler = "corvaneShellPage";

// The console at `address` could not be loaded: `error` says why. Texts in `language`.
std::string UnreachablePage(std::uint16_t language, std::string_view address,
                            std::string_view error);

// The browser engine refuses to load `address` and always will (a port it never connects to, a
// scheme it cannot open): `reason` says which. Its button only tries again when asked.
std::string RefusedPage(std::uint16_t language, std::string_view address, std::string_view reason);

// The console's page stopped working too often; its Reload button loads `address` again.
std::string StoppedPage(std::uint16_t language, std::string_view address);

// Text made safe for HTML content and attribute values.
std::string EscapeHtml(std::string_view text);

}  // namespace corvane::linuxwin
