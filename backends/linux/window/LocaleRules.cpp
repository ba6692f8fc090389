#include "window/LocaleRules.h"

#include "session/LocaleName.h"
#include "session/Utf8.h"

#include <glib.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <iterator>

namespace corvane::linuxwin {
namespace {

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

std::u16string LowerValidRun(std::u16string_view run) {
  if (run.empty()) return {};
  g_autofree gchar* utf8 =
      g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(run.data()),
                      static_cast<glong>(run.size()), nullptr, nullptr, nullptr);
  if (utf8 == nullptr) return std::u16string(run);
  g_autofree gchar* lower = g_utf8_strdown(utf8, -1);
  return linuxdesk::FromUtf8(static_cast<const char*>(lower));
}

}  // namespace

char16_t KnownDecimalSeparator(std::string_view localeText) {
  const linuxdesk::LocaleName name = linuxdesk::ParseLocaleName(localeText);
  // Territories whose convention differs from their language's.
  static constexpr std::string_view kPointTerritories[] = {"de_CH", "it_CH", "de_LI", "es_MX",
                                                           "es_US"};
  static constexpr std::string_view kCommaLanguages[] = {
      "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et",
      "eu", "fi", "fo", "fr", "gl", "hr", "hu", "hy", "id", "is", "it", "ka",
      "kk", "ky", "lt", "lv", "mk", "nb", "nl", "nn", "no", "pl", "pt", "ro",
      "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk", "uz", "vi"};
  auto in = [](const auto& list, std::string_view value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
  };
  if (in(kPointTerritories, name.language + "_" + name.territory)) return u'.';
  return in(kCommaLanguages, name.language) ? u',' : u'.';
}

char16_t DecimalSeparatorOf(std::string_view localeText) {
  if (localeText.empty()) return u'.';
  const std::string text(localeText);
  // newlocale leaves the process locale alone, unlike setlocale + localeconv.
  locale_t installed = newlocale(LC_NUMERIC_MASK, text.c_str(), static_cast<locale_t>(0));
  if (installed == static_cast<locale_t>(0)) return KnownDecimalSeparator(localeText);
  const char* radix = nl_langinfo_l(RADIXCHAR, installed);
  std::u16string wide = radix != nullptr && *radix != '\0' ? linuxdesk::FromUtf8(radix) : u".";
  freelocale(installed);
  return wide.size() == 1 ? wide[0] : KnownDecimalSeparator(localeText);
}

std::u16string LowerCaseText(std::u16string_view text) {
  std::u16string result;
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;
      continue;
    }
    if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      result += LowerValidRun(text.substr(runStart, i - runStart));
      result += c;
      runStart = i + 1;
    }
  }
  result += LowerValidRun(text.substr(runStart));
  return result;
}

}  // namespace corvane::linuxwin
