// PLACEHOLDER: replaced by the app implementation.
#include "app/Client.h"
#include "base/Failure.h"
namespace corvane {
Client::Client(const platform::Platform& p) : m_controls(p.controls), m_services(p.services) {}
Client::~Client() = default;
void Client::Form_Load() { throw Failure("not built yet"); }
void Client::Form_Terminate() { throw Failure("not built yet"); }
std::u16string Client::LoadResString(std::int32_t) { throw Failure("not built yet"); }
void Client::Form_Unload(bool&) { throw Failure("not built yet"); }
void Client::F_ExitApp(std::int32_t) { throw Failure("not built yet"); }
void Client::subMenuSys_Click(std::int16_t) { throw Failure("not built yet"); }
void Client::ExitCleanUp() { throw Failure("not built yet"); }
void Client::F_PopWindow() { throw Failure("not built yet"); }
void Client::Form_Resize() { throw Failure("not built yet"); }
void Client::m_hook_OnHookRegMessage(Handle, Msg, WParam, LParam, bool&) { throw Failure("not built yet"); }
void Client::F_ResetFocus(const bool&) { throw Failure("not built yet"); }
}  // namespace corvane
