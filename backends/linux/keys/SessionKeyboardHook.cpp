// The keyboard hook the session calls for. On X11 the XInput2 observer sees every key. On
// Wayland it sees only keys typed into X11 windows, so the two chords are also bound through
// the desktop's GlobalShortcuts portal. An activated chord, and one a later start hands over,
// reaches the hook procedures as the key events a real Shift+Alt+key would give: the core runs
// its own hot-key rules on them.

#include <glib.h>

#include <map>
#include <optional>
#include <utility>

#include "base/Log.h"
#include "keys/PortalShortcuts.h"
#include "keys/SessionKeyboardHook.h"
#include "keys/XKeyboardHook.h"
#include "session/SessionKind.h"

namespace corvane::linuxdesk {
namespace {

constexpr std::uint32_t kLeftShift = 160, kRightShift = 161, kLeftAlt = 164, kRightAlt = 165;
// How long after the keyboard or the portal showed a chord the same chord handed over by a
// later start is taken for that key: the desktop also runs the command bound to a key that the
// shell saw itself (an X11 session, where a desktop's grab hides no key from XInput2). A start
// of the program takes a fraction of this.
constexpr gint64 kSameKeyUs = 1500 * 1000;

class Hook final : public SessionKeyboardHook {
 public:
  // `ownHandles`: without the observer the procedures are still installed, under handles of
  // our own, for the chords that come by other ways (the portal, a later start).
  Hook(WindowSide& window, bool portal, bool ownHandles)
      : m_observer(MakeKeyboardHook([this](std::uint32_t vk, Msg message) {
          Seen(vk, message == platform::WM_SYSKEYDOWN);
        })),
        m_window(window),
        m_ownHandles(ownHandles) {
    if (portal)
      m_portal.emplace([this](std::int16_t keyCode, const std::string& token) {
        Remember(keyCode);
        Deliver(keyCode, token);
      });
  }

  ProcAddress AddressOf(platform::CoreHookProc proc) override {
    return m_observer->AddressOf(proc);
  }

  platform::HookHandle SetWindowsHookExW(std::int32_t idHook, ProcAddress proc, std::intptr_t hMod,
                                         std::uint32_t threadId) override {
    if (idHook != platform::WH_KEYBOARD_LL || proc == 0) return 0;
    platform::HookHandle handle = m_observer->SetWindowsHookExW(idHook, proc, hMod, threadId);
    const bool observed = handle != 0;
    if (!observed) {
      if (!m_ownHandles) return 0;
      handle = kOwnHandles + (++m_lastOwn);
    }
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
    m_popKey = popKey;
    m_captureKey = captureKey;
    if (m_portal) m_portal->Bind(popKey, captureKey);
  }

  bool PressChord(HotKeyChord chord, const std::string& token) override {
    const std::int16_t keyCode = chord == HotKeyChord::PopUp ? m_popKey : m_captureKey;
    // Virtual-key codes run from 1 to 254: an empty letter, or one no key has, names none.
    if (keyCode < 1 || keyCode > 254) {
      log::Info("hotkeys.handover",
                "hot keys: a chord was handed over, but its letter names no key");
      return false;
    }
    const auto seen = m_lastSeen.find(keyCode);
    if (seen != m_lastSeen.end() && g_get_monotonic_time() - seen->second < kSameKeyUs) {
      log::Info("hotkeys.handover",
                "hot keys: a chord handed over just after the same key was seen: taken as that "
                "key's");
      return false;
    }
    Deliver(keyCode, token);
    return true;
  }

 private:
  static constexpr platform::HookHandle kOwnHandles = 1 << 24;

  struct Installed {
    platform::CoreHookProc proc = nullptr;
    bool observed = false;
  };

  void Seen(std::uint32_t vk, bool systemKeyDown) {
    const bool modifier =
        vk == kLeftShift || vk == kRightShift || vk == kLeftAlt || vk == kRightAlt;
    if (systemKeyDown && !modifier && vk <= 254) Remember(static_cast<std::int16_t>(vk));
  }

  void Remember(std::int16_t keyCode) { m_lastSeen[keyCode] = g_get_monotonic_time(); }

  void Deliver(std::int16_t keyCode, const std::string& token) {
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
          // Must not unwind through the D-Bus dispatch.
        }
      }
    }
  }

  std::unique_ptr<platform::KeyboardHook> m_observer;
  WindowSide& m_window;
  const bool m_ownHandles;
  std::map<platform::HookHandle, Installed> m_hooks;
  platform::HookHandle m_lastOwn = 0;
  std::int16_t m_popKey = 0, m_captureKey = 0;
  std::map<std::int16_t, gint64> m_lastSeen;  // monotonic µs
  std::optional<PortalShortcuts> m_portal;
};

}  // namespace

std::unique_ptr<SessionKeyboardHook> MakeSessionKeyboardHook(WindowSide& window) {
  if (CurrentSessionKind() != SessionKind::Wayland) {
    log::Once(log::Level::Info, "hotkeys.source", "hot keys: X11 session, keys observed");
    return std::make_unique<Hook>(window, false, false);
  }
  log::Once(log::Level::Info, "hotkeys.source",
            "hot keys: Wayland session, keys observed in X11 windows and the chords bound "
            "through the GlobalShortcuts portal");
  return std::make_unique<Hook>(window, true, true);
}

}  // namespace corvane::linuxdesk
