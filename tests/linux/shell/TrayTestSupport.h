#pragma once

// Tray records as the core hands them over, and a window side that writes down what reaches it.

#include <cstring>
#include <string>
#include <vector>

#include "session/WindowSide.h"

namespace corvane::linuxdesk::testing {

struct Record {
  std::int32_t hWnd = 0x4242, uID = 0, uFlags = 0, uCallbackMessage = 2025, hIcon = 0;
  std::string tip, info, infoTitle;  // ANSI
  std::int32_t uTimeout = 0;

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> r(488, 0);
    auto put = [&](std::size_t at, std::int32_t v) {
      for (int i = 0; i < 4; ++i)
        r[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    };
    auto text = [&](std::size_t at, std::size_t size, const std::string& t) {
      std::memcpy(r.data() + at, t.data(), std::min(t.size(), size - 1));
    };
    put(0, 488);
    put(4, hWnd);
    put(8, uID);
    put(12, uFlags);
    put(16, uCallbackMessage);
    put(20, hIcon);
    text(24, 128, tip);
    text(160, 256, info);
    put(416, uTimeout);
    text(420, 64, infoTitle);
    put(484, info.empty() ? 0 : 1);
    return r;
  }
};

struct Delivered {
  Handle hWnd;
  Msg msg;
  WParam wParam;
  LParam lParam;
  int anchorX, anchorY;  // the popup anchor when the message came; -1 before any
};

struct RecordingWindow {
  std::vector<Delivered> messages;
  int anchorX = -1, anchorY = -1;
  std::vector<std::string> menuItems{"View", "Quit"};
  std::vector<int> chosen;  // tray menu items chosen, by index
  WindowSide side{[this](Handle h, Msg m, WParam w, LParam l) -> LResult {
                    messages.push_back({h, m, w, l, anchorX, anchorY});
                    return 0;
                  },
                  [this](int x, int y) {
                    anchorX = x;
                    anchorY = y;
                  },
                  nullptr, [this] { return menuItems; },
                  [this](int index) { chosen.push_back(index); }};
};

}  // namespace corvane::linuxdesk::testing
