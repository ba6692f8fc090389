#include "bridge/ArgDecode.h"

#include <array>
#include <utility>

namespace corvane::bridge {

namespace {

// The ampersand comes first among the entities, so an entity whose own ampersand was escaped
// ("&amp;lt;") still decodes completely, while "&amp;amp;" decodes only once.
constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 6> kEscapes{{
    {u"%20", u" "},
    {u"&amp;", u"&"},
    {u"&lt;", u"<"},
    {u"&gt;", u">"},
    {u"&quot;", u"\""},
    {u"&#039;", u"'"},
}};

// Replaces every occurrence, left to right, without looking into what was just inserted.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view searched,
                          std::u16string_view replacement) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(searched); at != std::u16string_view::npos;
       at = text.find(searched, from)) {
    out.append(text.substr(from, at - from));
    out.append(replacement);
    from = at + searched.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace

std::u16string F_DecodeArg(std::u16string_view text) {
  std::u16string working(text);
  for (const auto& [searched, replacement] : kEscapes)
    working = ReplaceAll(working, searched, replacement);
  return working;
}

}  // namespace corvane::bridge
