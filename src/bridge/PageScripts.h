#pragma once

// The four script texts the shell runs in the console page. Each wraps its one call in a try
// block with an empty catch block, so a page without the function ignores it.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::bridge {

inline constexpr std::u16string_view kScriptLanguage = u"JavaScript";

std::u16string SetIdleTimeScript(std::uint32_t idleMilliseconds);
std::u16string LogoutScript();
// The arguments are the capture event's texts in the order the page function takes them.
std::u16string GetSnapshotParamScript(std::u16string_view second, std::u16string_view third,
                                      std::u16string_view first);
std::u16string InsertSnapshot2Script();

// The content of a JavaScript string literal in apostrophes that reads back as `text`.
std::u16string EscapeForScriptLiteral(std::u16string_view text);

}  // namespace corvane::bridge
