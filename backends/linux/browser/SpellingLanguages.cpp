#include "browser/SpellingLanguages.h"

#include <algorithm>

#include "session/LocaleName.h"

namespace corvane::linuxwin {

std::vector<std::string> SpellingLanguages(std::string_view localeText) {
  const linuxdesk::LocaleName name = linuxdesk::ParseLocaleName(localeText);
  std::vector<std::string> languages;
  const bool letters = name.language.size() >= 2 && name.language.size() <= 3 &&
                       std::all_of(name.language.begin(), name.language.end(),
                                   [](char c) { return c >= 'a' && c <= 'z'; });
  if (letters && name.language != "c") {
    const bool territory =
        name.territory.size() == 2 && std::all_of(name.territory.begin(), name.territory.end(),
                                                  [](char c) { return c >= 'A' && c <= 'Z'; });
    languages.push_back(territory ? name.language + "_" + name.territory : name.language);
  }
  if (std::find(languages.begin(), languages.end(), kFallbackSpellingLanguage) == languages.end())
    languages.emplace_back(kFallbackSpellingLanguage);
  return languages;
}

}  // namespace corvane::linuxwin
