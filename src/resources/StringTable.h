#pragma once

// The string table: entries 101 to 107 in the languages 1028, 1033, 2052 and 3076.

#include <cstdint>
#include <string_view>

namespace corvane::resources {

inline constexpr std::uint16_t kLangChineseTaiwan = 1028;
inline constexpr std::uint16_t kLangEnglishUS = 1033;
inline constexpr std::uint16_t kLangChinesePRC = 2052;
inline constexpr std::uint16_t kLangChineseHongKong = 3076;

// The text of entry `id` in `language`; a language the table lacks reads the 1033 texts.
// Throws Failure for an id the table lacks.
std::u16string_view LoadString(std::uint16_t language, std::int32_t id);

}  // namespace corvane::resources
