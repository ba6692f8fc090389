// Idle time from the X screen saver extension, on an X connection of its own.

#include <X11/extensions/scrnsaver.h>

#include <memory>

#include "idle/IdleSources.h"
#include "session/XConnection.h"

namespace corvane::linuxdesk {
namespace {

class XScreenSaverIdle final : public IdleReader {
 public:
  XScreenSaverIdle(std::unique_ptr<XConnection> x, XScreenSaverInfo* info)
      : m_x(std::move(x)), m_info(info) {}
  ~XScreenSaverIdle() override { XFree(m_info); }

  std::optional<std::uint32_t> IdleMs() override {
    Display* display = m_x->display();
    if (!XScreenSaverQueryInfo(display, DefaultRootWindow(display), m_info)) return std::nullopt;
    return static_cast<std::uint32_t>(m_info->idle);
  }

 private:
  std::unique_ptr<XConnection> m_x;
  XScreenSaverInfo* m_info;
};

}  // namespace

std::unique_ptr<IdleReader> OpenXScreenSaverIdle() {
  auto x = std::make_unique<XConnection>();
  if (x->display() == nullptr) return nullptr;
  int event = 0, error = 0;
  if (!XScreenSaverQueryExtension(x->display(), &event, &error)) return nullptr;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (info == nullptr) return nullptr;
  return std::make_unique<XScreenSaverIdle>(std::move(x), info);
}

}  // namespace corvane::linuxdesk
