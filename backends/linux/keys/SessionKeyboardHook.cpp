// The keyboard hook the session calls for. On X11 the XInput2 observer sees every key. On
// Wayland it sees only keys typed into X11 windows, so the two chords are also bound through
// the desktop's GlobalShortcuts portal, and an activated chord reaches the hook procedures as
// the key events a real Shift+Alt+key would give: the core runs its own hot-key rules on them.

#include <map>
#include <utility>

#include "base/Log.h"
#include "keys/PortalShortcuts.h"
#include "keys/SessionKeyboardHook.h"
#include "keys/XKeyboardHook.h"
#include "session/SessionKind.h"

namespace corvane::linuxdesk {
namespace {

constexpr std::uint32_t kLeftShift = 160, kLeftAlt = 164;

class PortalBoundKeyboardHook final : public platform::KeyboardHook {
 public:
  PortalBoundKeyboardHook(std::unique_ptr<platform::KeyboardHook> observer, WindowSide& window)
      : m_observer(std::move(observer)),
        m_window(window),
        m_portal(
            [this](std::int16_t keyCode, const std::string& token) { OnChord(keyCode, token); }) {}

  ProcAddress AddressOf(platform::CoreHookProc proc) override {
    return m_observer->AddressOf(proc);
  }

  platform::HookHandle SetWindowsHookExW(std::int32_t idHook, ProcAddress proc, std::intptr_t hMod,
                                         std::uint32_t threadId) override {
    if (idHook != platform::WH_KEYBOARD_LL || proc == 0) return 0;
    // Without XInput2 the chords still come through the portal, under a handle of our own.
    platform::HookHandle handle = m_observer->SetWindowsHookExW(idHook, proc, hMod, threadId);
    const bool observed = handle != 0;
    if (!observed) handle = kOwnHandles + (++m_lastOwn);
    m_hooks[handle] = {reinterpret_cast<platform::CoreHookProc>(proc), observed};
    return handle;
  }

  bool UnhookWindowsHookEx(platform::HookHandle hook) override {
    const auto found = m_hooks.find(hook);
    if (found == m_hooks.end()) return false;
    const bool observed = found->second.observed;
    m_hooks.erase(found);
    return observed ? m_observer->UnhookWindowsHookEx(hook) : true;
  }

  LResult CallNextHookEx(platform::HookHandle hook, std::int32_t nCode, WParam wParam,
                         LParam lParam) override {
    return m_observer->CallNextHookEx(hook, nCode, wParam, lParam);
  }

  void RtlMoveMemory(void* destination, std::intptr_t source, std::size_t length) override {
    m_observer->RtlMoveMemory(destination, source, length);
  }

  void HotKeysChanged(std::int16_t popKey, std::int16_t captureKey) override {
    m_portal.Bind(popKey, captureKey);
  }

 private:
  static constexpr platform::HookHandle kOwnHandles = 1 << 24;

  struct Hook {
    platform::CoreHookProc proc = nullptr;
    bool observed = false;
  };

  void OnChord(std::int16_t keyCode, const std::string& token) {
    // The token lets the window come to the front when the core asks for it.
    if (!token.empty() && m_window.useActivationToken) m_window.useActivationToken(token);
    const auto key = static_cast<std::uint32_t>(static_cast<std::uint16_t>(keyCode));
    // What the observer reports for Shift, Alt, the key, and their release.
    const std::pair<std::uint32_t, Msg> events[] = {
        {kLeftShift, platform::WM_KEYDOWN}, {kLeftAlt, platform::WM_SYSKEYDOWN},
        {key, platform::WM_SYSKEYDOWN},     {key, platform::WM_SYSKEYUP},
        {kLeftAlt, platform::WM_KEYUP},     {kLeftShift, platform::WM_KEYUP}};
    for (const auto& [vk, message] : events) {
      // A hook procedure may unhook itself or others; walk a copy and skip the removed.
      const auto hooks = m_hooks;
      for (const auto& [handle, hook] : hooks) {
        if (m_hooks.count(handle) == 0) continue;
        platform::KBDLLHOOKSTRUCT record;
        record.vkCode = vk;
        try {
          hook.proc(platform::HC_ACTION, static_cast<WParam>(message),
                    reinterpret_cast<LParam>(&record));
        } catch (...) {
          // Must not unwind through the D-Bus signal dispatch.
        }
      }
    }
  }

  std::unique_ptr<platform::KeyboardHook> m_observer;
  WindowSide& m_window;
  std::map<platform::HookHandle, Hook> m_hooks;
  platform::HookHandle m_lastOwn = 0;
  PortalShortcuts m_portal;
};

}  // namespace

std::unique_ptr<platform::KeyboardHook> MakeSessionKeyboardHook(WindowSide& window) {
  if (CurrentSessionKind() != SessionKind::Wayland) {
    log::Once(log::Level::Info, "hotkeys.source", "hot keys: X11 session, keys observed");
    return MakeKeyboardHook();
  }
  log::Once(log::Level::Info, "hotkeys.source",
            "hot keys: Wayland session, keys observed in X11 windows and the chords bound "
            "through the GlobalShortcuts portal");
  return std::make_unique<PortalBoundKeyboardHook>(MakeKeyboardHook(), window);
}

}  // namespace corvane::linuxdesk
