#pragma once

// What unloading the main window means in the form library, on every platform: the close
// request asks the unload handler, which may cancel; a request made while that handler runs is
// the same request; once an unload goes through, the window is no longer loaded, what goes
// away with it (its timers, its controls) goes, the window leaves the screen at once, and it is
// destroyed only once every handler under way has returned.

#include <functional>
#include <utility>
#include <vector>

#include "base/Guard.h"
#include "platform/FormEvents.h"

namespace corvane::backend {

class FormUnload {
 public:
  bool Loaded() const { return m_loaded; }
  // The window is gone (destroyed by whatever means): never loaded again.
  void Ended() { m_loaded = false; }
  void AddAction(std::function<void()> action) { m_actions.push_back(std::move(action)); }

  // `leaveScreen` hides the window (and closes what it has open); `destroy` is handed to the
  // relay's Defer. Returns whether the unload went through.
  template <typename Relay, typename LeaveScreen>
  bool Run(Relay& relay, LeaveScreen&& leaveScreen, std::function<void()> destroy) {
    if (!m_loaded || m_inUnload) return false;
    bool cancel = false;
    m_inUnload = true;
    relay.Raise([&](platform::FormEvents& events) { events.Form_Unload(cancel); });
    m_inUnload = false;
    if (cancel || !m_loaded) return false;
    m_loaded = false;
    std::vector<std::function<void()>> actions;
    actions.swap(m_actions);
    for (auto& action : actions) guarded(action);
    std::forward<LeaveScreen>(leaveScreen)();
    relay.Defer(std::move(destroy));
    return true;
  }

 private:
  bool m_loaded = true;
  bool m_inUnload = false;
  std::vector<std::function<void()>> m_actions;
};

}  // namespace corvane::backend
