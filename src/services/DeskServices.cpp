// PLACEHOLDER: replaced by the services implementation.
#include "app/Client.h"
#include "base/Failure.h"
namespace corvane {
void Client::c_timeout_Timer() { throw Failure("not built yet"); }
void Client::F_StartCapture(std::u16string_view, std::u16string_view, std::u16string_view, std::u16string_view, bool) { throw Failure("not built yet"); }
void Client::m_captureKit_OnCaptured(const std::u16string&, const std::u16string&, const std::u16string&) { throw Failure("not built yet"); }
void Client::F_RemoteControl(std::u16string_view) { throw Failure("not built yet"); }
}
