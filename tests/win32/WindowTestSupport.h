#pragma once

// Small helpers of the backend tests: a recording event sink and bounded message pumping.

#include <functional>
#include <string>
#include <vector>

#include "platform/FormEvents.h"
// The Windows headers come after every core header.
#include "Win32.h"

namespace corvane::win32::testing {

// Pumps the thread's messages until `done` holds or `timeoutMs` has passed; returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > timeoutMs) return done();
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

struct RecordingEvents final : platform::FormEvents {
  void Form_Load() override {}
  void Form_Resize() override { ++resizes; }
  void Form_Unload(bool& cancel) override {
    ++unloads;
    cancel = cancelUnload;
  }
  void Form_Terminate() override {}
  void c_timeout_Timer() override { ++timeoutTicks; }
  void c_flashTaskBar_Timer() override { ++flashTicks; }
  void subMenuSys_Click(std::int16_t index) override { clicks.push_back(index); }
  void wb_BeforeNavigate2(const std::u16string& url, bool& cancel) override {
    navigations.push_back(url);
    cancel = true;
  }
  void m_captureKit_OnCaptured(const std::u16string& first, const std::u16string& second,
                               const std::u16string& third) override {
    captures.push_back({first, second, third});
  }

  bool cancelUnload = false;
  int resizes = 0, unloads = 0, timeoutTicks = 0, flashTicks = 0;
  std::vector<std::int16_t> clicks;
  std::vector<std::u16string> navigations;
  std::vector<std::vector<std::u16string>> captures;
};

}  // namespace corvane::win32::testing
