#pragma once

// The browser control `wb`: the system's WebBrowser object (IWebBrowser2) embedded in the main
// window through a small OLE container of our own, with its DWebBrowserEvents2 events sunk.
// When the object cannot be created or placed (no HTML engine), the control still keeps its
// place in the window and every operation on the page fails.

#include <string>

#include "EventRelay.h"
#include "MainWindow.h"
#include "Win32.h"

// clang-format off
#include <ole2.h>
#include <exdisp.h>
// clang-format on

namespace corvane::win32 {

class WebBrowserHost final : public platform::Browser {
 public:
  WebBrowserHost(EventRelay& relay, MainWindow& window, std::int32_t left, std::int32_t top,
                 std::int32_t width, std::int32_t height);
  ~WebBrowserHost() override;
  WebBrowserHost(const WebBrowserHost&) = delete;
  WebBrowserHost& operator=(const WebBrowserHost&) = delete;

  // True when the browser object is embedded and live.
  bool Embedded() const { return m_browser != nullptr; }
  // The window unloaded: the object is closed and released.
  void Close();

  void Navigate2(const std::u16string& url) override;
  void ExecScript(std::u16string_view code, std::u16string_view language) override;
  // The page's script runs to its end inside execScript: there is no wait to bound.
  void SetScriptTimeout(std::int32_t) override {}
  std::u16string LocationURL() override;
  // The browser object tells its events nothing of the frame that started a navigation; the
  // document the top frame shows stands for it, and the object's own zone and cross-domain
  // rules keep other frames from reaching the top one.
  std::u16string NavigationSender() override { return DocumentURL(); }
  std::u16string DocumentURL() override;
  float Width() override;
  float Height() override;
  void Move(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;

 private:
  class Site;
  class EventSink;

  void Embed();
  IWebBrowser2& Browser() const;
  // A new window the page asked for and the before-navigate event let go ahead.
  static void OpenInDefaultProgram(const std::u16string& address);
  // Raised by the event sink; `cancel` answers for the navigation.
  void OnBeforeNavigate2(const std::u16string& url, bool& cancel);

  EventRelay& m_relay;
  MainWindow& m_window;
  RECT m_place{};  // pixels in the window's client area
  Site* m_site = nullptr;
  EventSink* m_sink = nullptr;
  IOleObject* m_object = nullptr;
  IWebBrowser2* m_browser = nullptr;
  IConnectionPoint* m_events = nullptr;
  DWORD m_cookie = 0;
};

}  // namespace corvane::win32
