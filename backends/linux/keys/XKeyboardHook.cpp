// The desktop-wide keyboard hook on XInput2 raw key events. Raw events reach every client that
// selects them on the root window whatever window has the focus, and selecting them grabs
// nothing: keys are only observed, never taken from anyone. Raw events carry no auto-repeat
// (the server repeats only what it delivers to the focused window), so the hook repeats a held
// key itself, as the keyboard's own settings say.

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <glib.h>

#include <cstring>
#include <map>
#include <memory>

#include "base/Failure.h"
#include "keys/VirtualKeys.h"
#include "keys/XKeyboardHook.h"
#include "session/XConnection.h"

namespace corvane::linuxdesk {
namespace {

constexpr std::uint32_t LLKHF_EXTENDED = 0x01;
constexpr std::uint32_t LLKHF_ALTDOWN = 0x20;
constexpr std::uint32_t LLKHF_UP = 0x80;

class XKeyboardHook final : public platform::KeyboardHook {
 public:
  explicit XKeyboardHook(KeySeen seen) : m_seen(std::move(seen)) {}
  ~XKeyboardHook() override { StopRepeat(); }

  ProcAddress AddressOf(platform::CoreHookProc proc) override {
    return reinterpret_cast<ProcAddress>(proc);
  }

  platform::HookHandle SetWindowsHookExW(std::int32_t idHook, ProcAddress proc, std::intptr_t,
                                         std::uint32_t) override {
    if (idHook != platform::WH_KEYBOARD_LL || proc == 0) return 0;
    if (!Listen()) return 0;
    const platform::HookHandle handle = ++m_lastHandle;
    m_hooks.emplace(handle, reinterpret_cast<platform::CoreHookProc>(proc));
    return handle;
  }

  bool UnhookWindowsHookEx(platform::HookHandle hook) override {
    if (m_hooks.erase(hook) == 0) return false;
    // Nothing listens: stop the key events. The connection stays, since this may run inside
    // its own event dispatch.
    if (m_hooks.empty() && m_x != nullptr) {
      Select(false);
      StopRepeat();
    }
    return true;
  }

  LResult CallNextHookEx(platform::HookHandle, std::int32_t, WParam, LParam) override {
    return 0;  // the keys were only observed; there is no one to pass them to
  }

  void RtlMoveMemory(void* destination, std::intptr_t source, std::size_t length) override {
    if (length == 0) return;
    if (destination == nullptr || source == 0) throw Failure("copy from or to no memory");
    std::memcpy(destination, reinterpret_cast<const void*>(source), length);
  }

 private:
  void Select(bool keys) {
    Display* display = m_x->display();
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (keys) {
      XISetMask(bits, XI_RawKeyPress);
      XISetMask(bits, XI_RawKeyRelease);
    }
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);
    m_keys = KeyMessages{};
  }

  bool Listen() {
    if (m_x != nullptr) {
      if (m_hooks.empty()) Select(true);
      return true;
    }
    auto x = std::make_unique<XConnection>();
    Display* display = x->display();
    if (display == nullptr) return false;
    int event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &m_opcode, &event, &error)) return false;
    // Raw events of the master devices need XI 2.1.
    int major = 2, minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success || (major == 2 && minor < 1))
      return false;
    m_x = std::move(x);
    Select(true);
    m_x->Watch([this](XEvent& e) { OnEvent(e); });
    return true;
  }

  void OnEvent(XEvent& event) {
    if (m_x == nullptr) return;
    Display* display = m_x->display();
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != m_opcode) return;
    if (!XGetEventData(display, cookie)) return;
    const int type = cookie->evtype;
    const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
    const int keycode = raw->detail;
    const Time time = raw->time;
    XFreeEventData(display, cookie);
    if (type != XI_RawKeyPress && type != XI_RawKeyRelease) return;
    if (keycode < 8 || keycode > 255) return;
    const bool press = type == XI_RawKeyPress;
    // As the server does: the last repeating key pressed repeats until it is released.
    if (!press && keycode == m_repeatKey) StopRepeat();
    if (Report(keycode, press, time) && press && KeyRepeats(keycode)) StartRepeat(keycode, time);
  }

  // Passes one key event to the hooks; false when it is dropped.
  bool Report(int keycode, bool press, Time time) {
    Display* display = m_x->display();
    const KeySym keysym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0);
    const std::uint32_t vk = VirtualKeyOfKeysym(keysym);
    const auto message = press ? m_keys.Press(vk) : m_keys.Release(vk);
    if (!message) return false;

    platform::KBDLLHOOKSTRUCT record;
    record.vkCode = vk;
    record.scanCode = static_cast<std::uint32_t>(keycode - 8);  // evdev codes are set-1 codes
    record.flags = (IsExtendedKey(vk) ? LLKHF_EXTENDED : 0) |
                   (m_keys.AltDown() ? LLKHF_ALTDOWN : 0) | (press ? 0 : LLKHF_UP);
    record.time = static_cast<std::uint32_t>(time);
    if (m_seen) m_seen(vk, *message);
    Call(*message, record);
    return true;
  }

  bool KeyRepeats(int keycode) {
    XKeyboardState state{};
    XGetKeyboardControl(m_x->display(), &state);
    return state.global_auto_repeat == AutoRepeatModeOn &&
           (state.auto_repeats[keycode / 8] & (1 << (keycode % 8))) != 0;
  }

  bool KeyIsDown(int keycode) {
    char keys[32] = {};
    XQueryKeymap(m_x->display(), keys);
    return (keys[keycode / 8] & (1 << (keycode % 8))) != 0;
  }

  void StartRepeat(int keycode, Time time) {
    StopRepeat();
    unsigned delay = 0, interval = 0;
    if (m_x == nullptr || m_hooks.empty() ||
        !XkbGetAutoRepeatRate(m_x->display(), XkbUseCoreKbd, &delay, &interval) || interval == 0)
      return;
    m_repeatKey = keycode;
    m_repeatTime = time;
    m_repeatInterval = interval;
    m_repeatWait = delay;
    m_repeatSource = g_timeout_add(delay, &XKeyboardHook::OnRepeat, this);
  }

  void StopRepeat() {
    if (m_repeatSource != 0) g_source_remove(m_repeatSource);
    m_repeatSource = 0;
    m_repeatKey = 0;
  }

  static gboolean OnRepeat(gpointer self) {
    auto& hook = *static_cast<XKeyboardHook*>(self);
    const guint running = hook.m_repeatSource;
    // A release that never reached us must not leave a key repeating for good.
    if (!hook.KeyIsDown(hook.m_repeatKey)) {
      hook.m_repeatSource = 0;
      hook.m_repeatKey = 0;
      return G_SOURCE_REMOVE;
    }
    hook.m_repeatTime += hook.m_repeatWait;
    hook.Report(hook.m_repeatKey, true, hook.m_repeatTime);
    // A hook procedure may have stopped or restarted the repeat meanwhile.
    if (hook.m_repeatSource != running) return G_SOURCE_REMOVE;
    if (hook.m_repeatWait != hook.m_repeatInterval) {
      hook.m_repeatWait = hook.m_repeatInterval;
      hook.m_repeatSource = g_timeout_add(hook.m_repeatInterval, &XKeyboardHook::OnRepeat, self);
      return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
  }

  void Call(Msg message, platform::KBDLLHOOKSTRUCT record) {
    // A hook procedure may unhook itself or others, or hook anew: step by handle, looking the
    // next one up after each call, so that none removed runs, and stop at the last handle there
    // was, so that none set meanwhile runs for this event. No copy of the list per key event.
    if (m_hooks.empty()) return;
    const platform::HookHandle last = m_hooks.rbegin()->first;
    for (auto next = m_hooks.begin(); next != m_hooks.end() && next->first <= last;) {
      const platform::HookHandle handle = next->first;
      const platform::CoreHookProc proc = next->second;
      platform::KBDLLHOOKSTRUCT copy = record;
      try {
        proc(platform::HC_ACTION, static_cast<WParam>(message), reinterpret_cast<LParam>(&copy));
      } catch (...) {
        // Must not unwind through the X event source.
      }
      next = m_hooks.upper_bound(handle);
    }
  }

  KeySeen m_seen;
  std::unique_ptr<XConnection> m_x;
  int m_opcode = 0;
  KeyMessages m_keys;
  platform::HookHandle m_lastHandle = 0;
  std::map<platform::HookHandle, platform::CoreHookProc> m_hooks;
  int m_repeatKey = 0;  // keycode; 0 while nothing repeats
  Time m_repeatTime = 0;
  unsigned m_repeatWait = 0, m_repeatInterval = 0;  // ms
  guint m_repeatSource = 0;
};

}  // namespace

std::unique_ptr<platform::KeyboardHook> MakeKeyboardHook(KeySeen seen) {
  return std::make_unique<XKeyboardHook>(std::move(seen));
}

}  // namespace corvane::linuxdesk
