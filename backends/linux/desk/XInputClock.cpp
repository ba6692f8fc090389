// The input clock: a millisecond tick count, and the last input on the desktop derived from
// the X screen saver's idle time, on an X connection of its own.

#include <X11/extensions/scrnsaver.h>

#include <ctime>
#include <memory>

#include "desk/DeskServices.h"
#include "desk/XConnection.h"

namespace corvane::linuxdesk {
namespace {

class XInputClock final : public platform::InputClock {
 public:
  ~XInputClock() override {
    if (m_info != nullptr) XFree(m_info);
  }

  bool GetLastInputInfo(platform::LASTINPUTINFO& info) override {
    if (info.cbSize != sizeof(platform::LASTINPUTINFO)) return false;
    if (!Open()) return false;
    const std::uint32_t now = GetTickCount();
    Display* display = m_x->display();
    if (!XScreenSaverQueryInfo(display, DefaultRootWindow(display), m_info)) return false;
    // Read both clocks together, so that now - dwTime is the desktop's idle time.
    info.dwTime = now - static_cast<std::uint32_t>(m_info->idle);
    return true;
  }

  std::uint32_t GetTickCount() override {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    const auto ms = static_cast<unsigned long long>(t.tv_sec) * 1000ULL +
                    static_cast<unsigned long long>(t.tv_nsec) / 1000000ULL;
    return static_cast<std::uint32_t>(ms);  // wraps after 2^32 ms, as the Windows count does
  }

 private:
  bool Open() {
    if (m_info != nullptr) return true;
    auto x = std::make_unique<XConnection>();
    if (x->display() == nullptr) return false;
    int event = 0, error = 0;
    if (!XScreenSaverQueryExtension(x->display(), &event, &error)) return false;
    m_info = XScreenSaverAllocInfo();
    if (m_info == nullptr) return false;
    m_x = std::move(x);
    return true;
  }

  std::unique_ptr<XConnection> m_x;
  XScreenSaverInfo* m_info = nullptr;
};

}  // namespace

std::unique_ptr<platform::InputClock> MakeInputClock() {
  return std::make_unique<XInputClock>();
}

}  // namespace corvane::linuxdesk
