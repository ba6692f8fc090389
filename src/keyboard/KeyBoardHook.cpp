// PLACEHOLDER: replaced by the keyboard implementation.
#include "keyboard/KeyBoardHook.h"
#include "app/Client.h"
#include "base/Failure.h"
namespace corvane {
void Client::F_SetHotKeys(std::u16string_view, std::u16string_view) { throw Failure("not built yet"); }
namespace keyboard {
KeyBoardHookState& State() { static KeyBoardHookState s; return s; }
void Bind(platform::KeyboardHook&, platform::CodePage&, platform::Application&, Client&) {}
void ResetForTests() {}
bool InstallKeyHook() { throw Failure("not built yet"); }
bool RemoveKeyHook() { throw Failure("not built yet"); }
LResult LowLevelKeyboardProc(std::int32_t, WParam, LParam) { return 0; }
std::uint32_t GetVkCode(LParam) { throw Failure("not built yet"); }
void TrackKey(std::int32_t, std::int32_t) { throw Failure("not built yet"); }
void FireHotKey(std::int16_t) { throw Failure("not built yet"); }
}
}
