// PLACEHOLDER: replaced by the bridge implementation.
#include "app/Client.h"
#include "bridge/ArgDecode.h"
#include "bridge/Conversions.h"
#include "bridge/PageScripts.h"
#include "base/Failure.h"
namespace corvane {
void Client::wb_BeforeNavigate2(const std::u16string&, bool&) { throw Failure("not built yet"); }
void Client::RunCommand(const std::u16string&) { throw Failure("not built yet"); }
void Client::RunPageScript(std::u16string_view) { throw Failure("not built yet"); }
namespace bridge {
std::u16string F_DecodeArg(std::u16string_view) { throw Failure("not built yet"); }
std::u16string SetIdleTimeScript(std::uint32_t) { throw Failure("not built yet"); }
std::u16string LogoutScript() { throw Failure("not built yet"); }
std::u16string GetSnapshotParamScript(std::u16string_view, std::u16string_view, std::u16string_view) { throw Failure("not built yet"); }
std::u16string InsertSnapshot2Script() { throw Failure("not built yet"); }
std::u16string EscapeForScriptLiteral(std::u16string_view) { throw Failure("not built yet"); }
std::int32_t ToInt32(std::u16string_view, char16_t) { throw Failure("not built yet"); }
bool ToBoolean(std::u16string_view, char16_t) { throw Failure("not built yet"); }
std::vector<std::u16string> Split(std::u16string_view, std::u16string_view) { throw Failure("not built yet"); }
}
}  // namespace corvane
