#pragma once

// The string table: entries 101 to 107 in the languages 1028, 1033, 2052 and 3076, 201 to 213
// for the texts of the shell's own pages (kShellPage...), 214 to 216 for the bar over a console
// page that does not answer (kShellBar...), and 217 to 224 for the notices about the console's
// downloads (kShellDownload...), whose %1 (the file's name) and %2 (the folder) FillIn replaces.

#include <cstdint>
#include <initializer_list>
#include <string>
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
inline constexpr std::int32_t kShellDownloadComplete = 217;
inline constexpr std::int32_t kShellDownloadSavedIn = 218;  // %1 name, %2 folder
inline constexpr std::int32_t kShellDownloadFailed = 219;
inline constexpr std::int32_t kShellDownloadTooManyNames = 220;   // %1 name
inline constexpr std::int32_t kShellDownloadNotDownloaded = 221;  // %1 name
inline constexpr std::int32_t kShellDownloadFileNotDownloaded = 222;
inline constexpr std::int32_t kShellDownloadRefused = 223;
inline constexpr std::int32_t kShellDownloadNotFromConsole = 224;  // %1 name

// The text of entry `id` in `language`; a language the table lacks reads the 1033 texts.
// Throws Failure for an id the table lacks.
std::u16string_view LoadString(std::uint16_t language, std::int32_t id);

// `text` with each %1 to %9 replaced by the value of that place, in one pass: what a value holds
// is never read as a placeholder. A placeholder without a value, and any other %, stay as they are.
std::u16string FillIn(std::u16string_view text, std::initializer_list<std::u16string_view> values);

}  // namespace corvane::resources
