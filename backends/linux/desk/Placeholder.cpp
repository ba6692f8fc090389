// PLACEHOLDER: replaced by the desk services of the Linux backend. Every operation fails.
#include "base/Failure.h"
#include "desk/DeskServices.h"

namespace corvane::linuxdesk {
namespace {
[[noreturn]] void NotBuilt() { throw Failure("not built yet"); }
struct NoIcons : Icons {
  IconPicture Load(std::u16string_view) override { NotBuilt(); }
  GdkPixbuf* Pixbuf(std::int32_t) override { return nullptr; }
};
struct NoCodePage : platform::CodePage {
  std::string WideToAnsi(std::u16string_view) override { NotBuilt(); }
  std::u16string AnsiToWide(std::string_view) override { NotBuilt(); }
  bool IsDBCSLeadByte(unsigned char) override { return false; }
};
struct NoShell : platform::Shell {
  bool Shell_NotifyIconA(std::uint32_t, std::span<const std::uint8_t>) override { NotBuilt(); }
  std::intptr_t ShellExecuteA(Handle, const std::string&, const std::string&, const std::string&,
                              const std::string&, std::int32_t) override { NotBuilt(); }
};
struct NoKeyboardHook : platform::KeyboardHook {
  ProcAddress AddressOf(platform::CoreHookProc p) override { return reinterpret_cast<ProcAddress>(p); }
  platform::HookHandle SetWindowsHookExW(std::int32_t, ProcAddress, std::intptr_t, std::uint32_t) override { return 0; }
  bool UnhookWindowsHookEx(platform::HookHandle) override { return false; }
  LResult CallNextHookEx(platform::HookHandle, std::int32_t, WParam, LParam) override { return 0; }
  void RtlMoveMemory(void*, std::intptr_t, std::size_t) override { NotBuilt(); }
};
struct NoInputClock : platform::InputClock {
  bool GetLastInputInfo(platform::LASTINPUTINFO&) override { return false; }
  std::uint32_t GetTickCount() override { NotBuilt(); }
};
struct NoCapture : platform::CaptureControl {
  void PutProperty(platform::DispId, std::u16string_view) override { NotBuilt(); }
  void PutProperty(platform::DispId, bool) override { NotBuilt(); }
  void InvokeMethod(platform::DispId) override { NotBuilt(); }
};
}  // namespace

std::unique_ptr<Icons> MakeIcons() { return std::make_unique<NoIcons>(); }
std::unique_ptr<platform::CodePage> MakeCodePage(std::string_view) { return std::make_unique<NoCodePage>(); }
std::unique_ptr<platform::Shell> MakeShell(WindowSide&, Icons&, platform::CodePage&) { return std::make_unique<NoShell>(); }
std::unique_ptr<platform::KeyboardHook> MakeKeyboardHook() { return std::make_unique<NoKeyboardHook>(); }
std::unique_ptr<platform::InputClock> MakeInputClock() { return std::make_unique<NoInputClock>(); }
std::unique_ptr<platform::CaptureControl> MakeCaptureControl(CapturedHandler) { return std::make_unique<NoCapture>(); }
}  // namespace corvane::linuxdesk
