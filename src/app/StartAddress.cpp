#include "app/StartAddress.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace corvane::app {
namespace {

std::u16string Decimal(std::int32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string DefaultLoginAddress() {
  return std::u16string(u"http://") + CORVANE_CONSOLE_HOST + u"/login.php";
}

std::u16string StartBaseAddress(std::u16string_view commandLine,
                                std::u16string_view consoleAddress) {
  if (!commandLine.empty()) return std::u16string(commandLine);
  if (!consoleAddress.empty()) return std::u16string(consoleAddress);
  return DefaultLoginAddress();
}

std::u16string WithVersionSuffix(std::u16string_view base,
                                 const platform::VersionNumbers& version) {
  std::u16string suffix = u"v=vista&ver=";
  suffix += Decimal(version.major);
  suffix += Decimal(version.minor);
  suffix += Decimal(version.revision);
  // A "?" inside the fragment belongs to the fragment.
  const std::size_t fragment = std::min(base.find(u'#'), base.size());
  const std::u16string_view beforeFragment = base.substr(0, fragment);
  const std::size_t query = beforeFragment.find(u'?');
  std::u16string address(beforeFragment);
  if (query == std::u16string_view::npos)
    address += u'?';
  else if (!address.ends_with(u'?') && !address.ends_with(u'&'))
    address += u'&';
  address += suffix;
  address += base.substr(fragment);
  return address;
}

}  // namespace corvane::app
