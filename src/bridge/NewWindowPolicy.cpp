#include "bridge/NewWindowPolicy.h"

#include <string>

namespace corvane::bridge {

bool OpensInDefaultProgram(std::u16string_view address) {
  const auto colon = address.find(u':');
  if (colon == std::u16string_view::npos) return false;
  std::u16string scheme;
  for (char16_t c : address.substr(0, colon))
    scheme += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

}  // namespace corvane::bridge
