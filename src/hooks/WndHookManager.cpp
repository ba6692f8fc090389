#include "hooks/WndHookManager.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

#include "base/Guard.h"
#include "base/KeyedCollection.h"
#include "hooks/ClsWndHook.h"
#include "hooks/WndHookManagerForTests.h"
#include "platform/WindowProcedures.h"

namespace corvane::hooks::WndHookManager {

namespace {

// An entry remembers the handle it was registered under: the object's own handle can change
// later (SetWndHook with handle 0), and removal must restore the window that was subclassed.
struct Entry {
  std::shared_ptr<ClsWndHook> hook;
  Handle hWnd = 0;
};

struct RegistryState {
  std::optional<KeyedCollection<Entry>> m_colHooks;
};

// Never destroyed: hook objects still registered at process end would otherwise reach into a
// registry that is being torn down from their own destructors.
RegistryState& State() {
  static RegistryState* const state = new RegistryState;
  return *state;
}

KeyedCollection<Entry>& Hooks() {
  RegistryState& state = State();
  if (!state.m_colHooks) state.m_colHooks.emplace();
  return *state.m_colHooks;
}

// 1-based position of the entry of `hook` itself, or 0.
std::size_t PositionOf(const ClsWndHook& hook) {
  KeyedCollection<Entry>& hooks = Hooks();
  const std::size_t n = hooks.count();
  for (std::size_t i = 1; i <= n; ++i)
    if (hooks.at(i).hook.get() == &hook) return i;
  return 0;
}

// Gives the entry's window its previous procedure back, then drops the entry.
void Detach(std::size_t position) {
  KeyedCollection<Entry>& hooks = Hooks();
  // Held until the entry is gone: dropping the last reference inside the collection's removal
  // would run the object's end of life, which comes back here, in the middle of it.
  const Entry entry = hooks.at(position);
  const ProcAddress previous = entry.hook->PrevWndProc();
  if (previous != 0)
    entry.hook->Procedures().SetWindowLongA(entry.hWnd, platform::GWL_WNDPROC, previous);
  hooks.remove(decimalKey(entry.hWnd));
}

}  // namespace

LResult SubWndProc(Handle hWnd, Msg msg, WParam wParam, LParam lParam) noexcept {
  LResult result = 0;
  try {
    // A reference of this invocation's own: a handler may remove the registration meanwhile.
    const std::shared_ptr<ClsWndHook> hook = Hooks().item(decimalKey(hWnd)).hook;
    platform::WindowProcedures& procedures = hook->Procedures();
    if (hook->IsAfter()) {
      result = procedures.CallWindowProcA(hook->PrevWndProc(), hWnd, msg, wParam, lParam);
      hook->DispatchMsg(hWnd, msg, wParam, lParam);
    } else if (hook->DispatchMsg(hWnd, msg, wParam, lParam)) {
      result = procedures.CallWindowProcA(hook->PrevWndProc(), hWnd, msg, wParam, lParam);
    }
  } catch (...) {
  }
  return result;
}

void SetClsHook(const std::shared_ptr<ClsWndHook>& hook) noexcept {
  trapped([&] {
    if (!hook) return;
    const Handle hWnd = hook->hWnd();
    if (hWnd == 0) return;
    KeyedCollection<Entry>& hooks = Hooks();
    const std::string key = decimalKey(hWnd);
    if (hooks.contains(key)) return;
    if (const std::size_t position = PositionOf(*hook); position != 0) Detach(position);
    platform::WindowProcedures& procedures = hook->Procedures();
    hook->SetPrevWndProc(
        procedures.SetWindowLongA(hWnd, platform::GWL_WNDPROC, procedures.AddressOf(&SubWndProc)));
    hooks.add(Entry{hook, hWnd}, key);
  });
}

void RemoveClsHook(ClsWndHook& hook) noexcept {
  trapped([&] {
    if (const std::size_t position = PositionOf(hook); position != 0) Detach(position);
  });
}

// The test seams of WndHookManagerForTests.h: they read the registry's private state.

bool IsRegistered(const ClsWndHook& hook) noexcept {
  return trapped(false, [&] { return PositionOf(hook) != 0; });
}

std::size_t Count() noexcept {
  return trapped(std::size_t{0}, [] { return Hooks().count(); });
}

void ResetForTests() {
  // Taken out first: the objects' end of life asks the registry to remove them.
  auto dropped = std::make_unique<std::optional<KeyedCollection<Entry>>>();
  dropped->swap(State().m_colHooks);
  dropped.reset();
}

}  // namespace corvane::hooks::WndHookManager
