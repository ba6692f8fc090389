#pragma once

// Small helpers of the backend tests: a recording event sink, bounded message pumping and a
// fixture with a main window.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FormEvents.h"
// The Windows headers come after every core header.
#include "WindowBackend.h"

namespace corvane::win32::testing {

inline HINSTANCE Instance() {
  return ::GetModuleHandleW(nullptr);
}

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

// A main window of 303 x 202 pixels, not shown, whose events `events` records.
class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The browser object and the imaging component are apartment-threaded COM objects.
    m_ole = ::OleInitialize(nullptr);
    window = std::make_unique<MainWindow>(relay, Instance(), 303, 202);
    relay.Attach(&events);
  }
  void TearDown() override {
    relay.Attach(nullptr);
    window.reset();
    if (SUCCEEDED(m_ole)) ::OleUninitialize();
  }

  EventRelay relay;
  RecordingEvents events;
  std::unique_ptr<MainWindow> window;
  HRESULT m_ole = E_FAIL;
};

}  // namespace corvane::win32::testing
