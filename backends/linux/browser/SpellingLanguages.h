#pragma once

// The languages the engine checks the agent's typing in: the session's language, as its
// messages locale names it, then American English, which the package's dictionaries always
// bring. A word counts as misspelled only when no language knows it, so the second language
// costs a German agent nothing and gives a Chinese one (no spelling dictionary exists for
// Chinese) checking of the English customers write in.

#include <string>
#include <string_view>
#include <vector>

namespace corvane::linuxwin {

inline constexpr std::string_view kFallbackSpellingLanguage = "en_US";

// "de_DE.UTF-8" -> {"de_DE", "en_US"}; "fr" -> {"fr", "en_US"}; "C", "POSIX" or "" ->
// {"en_US"}.
std::vector<std::string> SpellingLanguages(std::string_view localeText);

}  // namespace corvane::linuxwin
