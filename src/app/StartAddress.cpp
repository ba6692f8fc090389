#include "app/StartAddress.h"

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
  std::u16string address(base);
  address += u"?v=vista&ver=";
  address += Decimal(version.major);
  address += Decimal(version.minor);
  address += Decimal(version.revision);
  return address;
}

}  // namespace corvane::app
