#include "bridge/NewWindowPolicy.h"

#include "bridge/CommandAddress.h"
#include "bridge/Conversions.h"
#include "bridge/SenderOrigin.h"

namespace corvane::bridge {
namespace {

bool HasScheme(std::u16string_view address, std::u16string_view wanted) {
  const auto colon = address.find(u':');
  return colon != std::u16string_view::npos &&
         EqualsIgnoringAsciiCase(address.substr(0, colon), wanted);
}

bool IsWebAddress(std::u16string_view address) {
  return HasScheme(address, u"http") || HasScheme(address, u"https");
}

}  // namespace

bool OpensInDefaultProgram(std::u16string_view address) {
  return IsWebAddress(address) || HasScheme(address, u"mailto");
}

NewWindowVerdict DecideNewWindow(const NewWindowRequest& request,
                                 const std::vector<std::u16string>& consoleOrigins) {
  // A command that got this far was not carried out; handing it to another program would
  // carry its text out of the console.
  if (CommandText(request.address)) return NewWindowVerdict::Refused;
  const bool popup = request.kind == NewWindowKind::Script && !request.fromPopup &&
                     IsWebAddress(request.address) &&
                     IsAllowedSender(request.sender, consoleOrigins);
  if (popup)
    return request.openPopups < kMostPopups ? NewWindowVerdict::Popup : NewWindowVerdict::Refused;
  return OpensInDefaultProgram(request.address) ? NewWindowVerdict::DefaultProgram
                                                : NewWindowVerdict::Refused;
}

PopupNavigationVerdict JudgePopupNavigation(std::u16string_view address) {
  if (CommandText(address)) return PopupNavigationVerdict::Command;
  if (IsWebAddress(address) || EqualsIgnoringAsciiCase(address, u"about:blank"))
    return PopupNavigationVerdict::Allowed;
  return PopupNavigationVerdict::Scheme;
}

}  // namespace corvane::bridge
