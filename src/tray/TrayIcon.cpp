// PLACEHOLDER: replaced by the tray implementation.
#include "app/Client.h"
#include "tray/NotifyIconCallForm.h"
#include "base/Failure.h"
namespace corvane {
void Client::F_TrayAdd() { throw Failure("not built yet"); }
void Client::F_TraySetIcon(std::optional<IconPicture>) { throw Failure("not built yet"); }
void Client::F_TraySetTip(std::u16string_view) { throw Failure("not built yet"); }
void Client::F_TrayBalloon(std::u16string_view, std::u16string_view) { throw Failure("not built yet"); }
void Client::F_SetIconStyle(std::u16string_view) { throw Failure("not built yet"); }
void Client::RemoveTrayIcon() { throw Failure("not built yet"); }
void Client::c_flashTaskBar_Timer() { throw Failure("not built yet"); }
namespace tray {
void FillTextField(std::span<char16_t>, std::u16string_view) { throw Failure("not built yet"); }
std::array<std::uint8_t, kNotifyIconDataSize> ToCallForm(const NotifyIconData&, platform::CodePage&) { throw Failure("not built yet"); }
}
}  // namespace corvane
