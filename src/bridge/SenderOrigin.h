#pragma once

// Who may drive the shell: a "[CMD]" navigation is carried out, and a script is run in the page,
// only for a document whose origin the console owns. Everything here is text in, text out.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::bridge {

// The origin of an http or https address as "scheme://host:port": scheme and host lower-cased,
// user information dropped, the scheme's default port written out. Any other address (file:,
// about:, data:, a sandboxed document's "null", text that is no address) has no origin that can
// be trusted, and gives nothing.
std::optional<std::u16string> OriginOf(std::u16string_view address);

// The further origins the build was configured with (CORVANE_TRUSTED_ORIGINS), the value the
// desk's settings start from.
std::u16string BuiltInTrustedOrigins();

// The origins of the start address and of the default console address, then those of
// `configured` (addresses or origins separated by blanks, commas or semicolons); each once.
std::vector<std::u16string> AllowedOrigins(std::u16string_view startAddress,
                                           std::u16string_view defaultAddress,
                                           std::u16string_view configured);

// Whether the document at `senderAddress` (its address or its origin, as the engine reports
// it; empty when the engine could not tell) is on one of `allowed`.
bool IsAllowedSender(std::u16string_view senderAddress, const std::vector<std::u16string>& allowed);

// What becomes of a "[CMD]" navigation. The sender alone is not enough: a link in a console page
// (a customer's chat message shown as a link) may name another site's address that carries the
// marker, and the agent's click makes the console its sender. So the address must be on the
// console too; the page's own relative and hash commands resolve to its origin and pass.
enum class CommandVerdict { Carried, ForeignSender, ForeignAddress };
CommandVerdict JudgeCommand(std::u16string_view senderAddress, std::u16string_view address,
                            const std::vector<std::u16string>& allowed);

}  // namespace corvane::bridge
