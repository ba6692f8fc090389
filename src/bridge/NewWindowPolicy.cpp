#include "bridge/NewWindowPolicy.h"

#include "bridge/Conversions.h"

namespace corvane::bridge {

bool OpensInDefaultProgram(std::u16string_view address) {
  const auto colon = address.find(u':');
  if (colon == std::u16string_view::npos) return false;
  const std::u16string_view scheme = address.substr(0, colon);
  return EqualsIgnoringAsciiCase(scheme, u"http") || EqualsIgnoringAsciiCase(scheme, u"https") ||
         EqualsIgnoringAsciiCase(scheme, u"mailto");
}

}  // namespace corvane::bridge
