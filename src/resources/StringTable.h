#pragma once

// The string table: entries 101 to 107 in the languages 1028, 1033, 2052 and 3076, 201 to 213
// for the texts of the shell's own pages (kShellPage...), and 214 to 216 for the bar over a
// console page that does not answer (kShellBar...).

#include <cstdint>
#include <string_view>

namespace corvane::resources {

inline constexpr std::uint16_t kLangChineseTaiwan = 1028;
inline constexpr std::uint16_t kLangEnglishUS = 1033;
inline constexpr std::uint16_t kLangChinesePRC = 2052;
inline constexpr std::uint16_t kLangChineseHongKong = 3076;

inline constexpr std::int32_t kShellPageUnreachable = 201;
inline constexpr std::int32_t kShellPageRetriesItself = 202;
inline constexpr std::int32_t kShellPageRetry = 203;
inline constexpr std::int32_t kShellPageStopped = 204;
inline constexpr std::int32_t kShellPageStoppedText = 205;
inline constexpr std::int32_t kShellPageReload = 206;
inline constexpr std::int32_t kShellPageAddress = 207;
inline constexpr std::int32_t kShellPageError = 208;
inline constexpr std::int32_t kShellPageCertificate = 209;
inline constexpr std::int32_t kShellPageRefused = 210;
inline constexpr std::int32_t kShellPageNotTriedAgain = 211;
inline constexpr std::int32_t kShellPageBlockedPort = 212;
inline constexpr std::int32_t kShellPageUnsupportedScheme = 213;
inline constexpr std::int32_t kShellBarNotResponding = 214;
inline constexpr std::int32_t kShellBarWait = 215;
inline constexpr std::int32_t kShellBarReload = 216;

// The text of entry `id` in `language`; a language the table lacks reads the 1033 texts.
// Throws Failure for an id the table lacks.
std::u16string_view LoadString(std::uint16_t language, std::int32_t id);

}  // namespace corvane::resources
