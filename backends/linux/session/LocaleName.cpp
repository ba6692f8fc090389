#include "session/LocaleName.h"

#include <cctype>
#include <cstdlib>

namespace corvane::linuxdesk {

LocaleName ParseLocaleName(std::string_view localeText) {
  const std::string_view name = localeText.substr(0, localeText.find_first_of(".@"));
  const auto separator = name.find_first_of("_-");
  LocaleName result;
  for (char c : name.substr(0, separator))
    result.language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (separator != std::string_view::npos)
    for (char c : name.substr(separator + 1))
      result.territory += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

std::string LocaleText(const EnvironmentLookup& getenv, const char* category) {
  for (const char* variable : {"LC_ALL", category, "LANG"}) {
    const char* value = getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

std::string LocaleTextFromEnvironment(const char* category) {
  return LocaleText([](const char* variable) { return std::getenv(variable); }, category);
}

std::uint16_t StringLanguageOf(std::string_view localeText) {
  const LocaleName name = ParseLocaleName(localeText);
  if (name.language != "zh") return 1033;
  if (name.territory == "TW") return 1028;
  if (name.territory == "HK") return 3076;
  if (name.territory == "CN" || name.territory == "SG") return 2052;
  return 1033;
}

int CodePageForLocale(std::string_view localeText) {
  const LocaleName name = ParseLocaleName(localeText);
  if (name.language != "zh") return 1252;
  if (name.territory == "CN" || name.territory == "SG") return 936;
  if (name.territory == "TW" || name.territory == "HK") return 950;
  return 1252;
}

}  // namespace corvane::linuxdesk
