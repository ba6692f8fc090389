#include "Trampolines.h"

#include <utility>

namespace corvane::win32 {
namespace {

// Finds the slot bound to `proc`, or binds the first free one.
template <typename Proc, std::size_t Size>
std::size_t Bind(std::array<Proc, Size>& procs, Proc proc) {
  if (proc == nullptr) throw Failure("no procedure");
  for (std::size_t i = 0; i < Size; ++i)
    if (procs[i] == proc) return i;
  for (std::size_t i = 0; i < Size; ++i)
    if (procs[i] == nullptr) {
      procs[i] = proc;
      return i;
    }
  throw Failure("no free procedure slot");
}

// Runs `call` counted as a handler when a relay is set; a failure gives `fallback`.
template <typename Call>
LRESULT Counted(EventRelay* relay, LRESULT fallback, Call&& call) {
  LRESULT result = fallback;
  if (relay == nullptr) return trapped(fallback, std::forward<Call>(call));
  relay->Enter([&] { result = call(); });
  return result;
}

}  // namespace

template <std::size_t N>
LRESULT CALLBACK WndProcTrampolines::Slot(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Counted(s_relay, 0, [&]() -> LRESULT {
    return static_cast<LRESULT>(s_procs[N](FromHwnd(hwnd), static_cast<Msg>(msg),
                                           static_cast<WParam>(wParam),
                                           static_cast<LParam>(lParam)));
  });
}

WNDPROC WndProcTrampolines::AddressOf(platform::CoreWndProc proc) {
  static const auto slots = MakeSlots(std::make_index_sequence<kTrampolineSlots>{});
  return slots[Bind(s_procs, proc)];
}

template <std::size_t N>
LRESULT CALLBACK HookProcTrampolines::Slot(int nCode, WPARAM wParam, LPARAM lParam) {
  // A failure in the core passes the key on rather than swallowing it.
  return Counted(s_relay, 0, [&]() -> LRESULT {
    return static_cast<LRESULT>(
        s_procs[N](nCode, static_cast<WParam>(wParam), static_cast<LParam>(lParam)));
  });
}

HOOKPROC HookProcTrampolines::AddressOf(platform::CoreHookProc proc) {
  static const auto slots = MakeSlots(std::make_index_sequence<kTrampolineSlots>{});
  return slots[Bind(s_procs, proc)];
}

}  // namespace corvane::win32
