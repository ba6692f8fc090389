#pragma once

// An in-memory platform that unit tests drive and inspect. Every call is recorded in order, as
// text such as "SetWindowPos(4660,-1,0,0,0,0,3)", in one log shared by all the fakes; a test
// scripts the answers through the fields of FakeState, and makes any operation fail by name.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ClientDesign.h"
#include "app/StartAddress.h"
#include "bridge/SenderOrigin.h"
#include "platform/FormEvents.h"
#include "platform/Platform.h"

namespace corvane::fake {

// UTF-16 to UTF-8, for log lines and test messages.
std::string Utf8(std::u16string_view text);

class CallLog {
 public:
  const std::vector<std::string>& Lines() const { return m_lines; }
  void Clear() { m_lines.clear(); }
  // The recorded lines of the operation `name` ("name(" prefix), in order.
  std::vector<std::string> Named(const std::string& name) const;
  // Index of the first line equal to `line` at or after `from`, or -1.
  int Find(const std::string& line, int from = 0) const;

  // Makes the next `times` calls of operation `name` throw Failure (-1: every later call).
  void FailOn(const std::string& name, int times = -1) { m_failures[name] = times; }
  void StopFailing(const std::string& name) { m_failures.erase(name); }
  // Records "name(args)", then throws Failure when the operation is set to fail.
  void Call(const std::string& name, const std::string& args = "");

 private:
  std::vector<std::string> m_lines;
  std::map<std::string, int> m_failures;
};

// Every window's own procedure before it is subclassed.
inline constexpr ProcAddress kOwnWndProc = 0x0B0B;

inline constexpr std::int32_t kAppIconHandle = 0x30;
inline constexpr std::int32_t kGrayIconHandle = 0x31;
inline constexpr std::int32_t kBlankIconHandle = 0x32;

struct FakeState {
  CallLog log;
  platform::FormEvents* events = nullptr;  // the window whose events the fakes raise

  // Form
  Handle hwnd = 0x1234;
  std::u16string caption;
  IconPicture icon{kAppIconHandle};
  WindowState windowState = WindowState::Normal;
  bool visible = false;
  bool loaded = true;  // false once unloaded
  std::int32_t left = 1500, top = 1500;
  std::int32_t width = design::kClientWidth + 6 * 15, height = design::kClientHeight + 30 * 15;
  // When set, GetClientRect answers this; otherwise the client area follows the outer size
  // less a frame of 6 x 30 pixels, and is empty while minimised.
  std::optional<Rect> clientRect;
  std::function<void()> onPopupMenu;  // runs inside PopupMenu, e.g. to click an item

  // Browser
  float wbWidth = design::kBrowserWidth, wbHeight = design::kBrowserHeight;
  std::u16string locationURL;
  bool documentLoaded = false;
  // Who started the navigation being decided, as the engine tells it, and the address of the
  // document shown while documentLoaded: the console's own page unless a test says otherwise
  // (an empty sender: the engine could not tell).
  std::u16string navigationSender = u"http://console.corvane.example/desk/index.php";
  std::u16string documentURL = u"http://console.corvane.example/desk/index.php";
  bool raiseNavigationEvents = true;    // Navigate2 raises the before-navigate event first
  std::vector<std::u16string> scripts;  // every script run, in order
  std::int32_t scriptTimeout = 5000;    // the longest a script call would wait, in ms
  std::function<void()> onExecScript;   // runs inside each script call, as a page's events do

  // Timers
  bool timeoutEnabled = design::kTimeoutEnabled;
  std::int32_t timeoutInterval = design::kTimeoutInterval;
  bool flashEnabled = design::kFlashEnabled;
  std::int32_t flashInterval = design::kFlashInterval;

  // Focus button, image holders, menu
  bool buttonEnabled = design::kFocusButtonEnabled, buttonVisible = design::kFocusButtonVisible;
  std::int32_t buttonLeft = 0, buttonTop = 0;
  bool buttonHasFocus = false;
  std::optional<IconPicture> normalIconPicture, grayIconPicture;
  std::u16string menuCaption{design::kMenuCaption};
  std::u16string menuItemCaptions[2] = {std::u16string(design::kMenuItemCaptions[0]),
                                        std::u16string(design::kMenuItemCaptions[1])};

  // Application, resources, locale
  std::u16string title = u"Corvane";
  platform::VersionNumbers version{1, 0, 7};
  std::u16string appPath = u"C:\\Program Files\\Corvane";
  std::u16string pathSeparator = u"\\";
  std::u16string commandLine;
  std::u16string consoleAddress = app::DefaultLoginAddress();  // as the desk's settings give it
  std::u16string trustedOrigins = bridge::BuiltInTrustedOrigins();
  std::intptr_t instance = 0x400000;
  std::function<void()> onDoEvents;  // runs inside each DoEvents
  bool endedNow = false;             // EndNow was called (the fake returns from it)
  std::int32_t msgBoxAnswer = platform::IDOK;
  std::uint16_t language = 1033;
  char16_t decimalSeparator = u'.';

  // Desktop and input clock
  Handle foreground = 0;
  std::uint32_t lastInputTime = 0;
  std::uint32_t tickCount = 0;
  bool lastInputFails = false;

  // Window procedures
  std::map<Handle, ProcAddress> windowProcs;  // current procedure per window, kOwnWndProc at first
  LResult ownWndProcResult = 0;               // what a window's own procedure returns
  bool setWindowLongFails = false;            // SetWindowLongA answers 0

  // Keyboard hook
  platform::HookHandle nextHookHandle = 0x51;  // 0: installing fails
  platform::HookHandle installedHook = 0;
  ProcAddress hookProc = 0;
  LResult nextHookResult = 0;

  // Shell
  std::vector<std::vector<std::uint8_t>> trayRecords;  // each Shell_NotifyIconA record
  std::vector<std::uint32_t> trayMessages;
  std::set<std::pair<Handle, std::int32_t>> trayIcons;  // added and not deleted: (window, id)
  bool trayRunning = true;  // a tray shows every icon added; false: no tray on the desktop

  // Modules
  std::map<std::string, ModuleHandle> moduleHandles{{"shell32.dll", 0x7001},
                                                    {"explorer.exe", 0x7002}};

  // Code page. Single-byte mode stands for 1252 (characters up to U+00FF are one byte), double-
  // byte mode for 936 (CJK ideographs U+4E00..U+9FFF become a lead byte 0x81..0xFE and a trail
  // byte). Other characters, lone surrogates included, become "?".
  bool doubleByteCodePage = false;
};

class FakeForm;
class FakeBrowser;

class FakePlatform : public FakeState {
 public:
  FakePlatform();
  ~FakePlatform();

  // The platform as the core takes it.
  platform::Platform Wiring();
  void Attach(platform::FormEvents& e) { events = &e; }

  // Delivers a message to the window's current procedure, as the platform would.
  LResult SendMessage(Handle hWnd, Msg msg, WParam wParam, LParam lParam);
  // Delivers a key event to the installed hook procedure; returns its result.
  LResult SendKey(std::uint32_t vk, Msg keyMsg, std::int32_t nCode = 0);
  // Raises the before-navigate event as the browser would; returns the Cancel flag.
  bool Navigate(const std::u16string& url);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace corvane::fake
