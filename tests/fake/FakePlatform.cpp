#include "fake/FakePlatform.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <utility>

#include "base/Failure.h"
#include "base/Utf8.h"

namespace corvane::fake {

std::string Utf8(std::u16string_view text) {
  return Utf8FromUtf16(text);
}

std::vector<std::string> CallLog::Named(const std::string& name) const {
  std::vector<std::string> out;
  const std::string prefix = name + "(";
  for (const auto& line : m_lines)
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

int CallLog::Find(const std::string& line, int from) const {
  for (int i = std::max(from, 0); i < static_cast<int>(m_lines.size()); ++i)
    if (m_lines[i] == line) return i;
  return -1;
}

void CallLog::Call(const std::string& name, const std::string& args) {
  m_lines.push_back(name + "(" + args + ")");
  auto it = m_failures.find(name);
  if (it == m_failures.end()) return;
  if (it->second > 0 && --it->second == 0) m_failures.erase(it);
  throw Failure("scripted failure of " + name);
}

namespace {

template <typename... Args>
std::string Join(const Args&... args) {
  std::ostringstream out;
  bool first = true;
  auto one = [&](const auto& a) {
    if (!first) out << ',';
    first = false;
    using T = std::decay_t<decltype(a)>;
    if constexpr (std::is_same_v<T, std::u16string> || std::is_same_v<T, std::u16string_view>)
      out << Utf8(a);
    else if constexpr (std::is_same_v<T, bool>)
      out << (a ? "true" : "false");
    else
      out << a;
  };
  (one(args), ...);
  return out.str();
}

class FakeTimer : public platform::Timer {
 public:
  FakeTimer(CallLog& log, std::string name, bool& enabled, std::int32_t& interval)
      : m_log(log), m_name(std::move(name)), m_enabled(enabled), m_interval(interval) {}
  bool Enabled() override {
    m_log.Call(m_name + ".Enabled");
    return m_enabled;
  }
  void SetEnabled(bool value) override {
    m_log.Call(m_name + ".SetEnabled", Join(value));
    m_enabled = value;
  }
  std::int32_t Interval() override {
    m_log.Call(m_name + ".Interval");
    return m_interval;
  }
  void SetInterval(std::int32_t ms) override {
    m_log.Call(m_name + ".SetInterval", Join(ms));
    m_interval = ms;
  }

 private:
  CallLog& m_log;
  std::string m_name;
  bool& m_enabled;
  std::int32_t& m_interval;
};

class FakeImageHolder : public platform::ImageHolder {
 public:
  FakeImageHolder(CallLog& log, std::string name, std::optional<IconPicture>& picture)
      : m_log(log), m_name(std::move(name)), m_picture(picture) {}
  std::optional<IconPicture> Picture() override {
    m_log.Call(m_name + ".Picture");
    return m_picture;
  }
  void SetPicture(std::optional<IconPicture> p) override {
    m_log.Call(m_name + ".SetPicture", p ? Join(p->handle) : "none");
    m_picture = p;
  }

 private:
  CallLog& m_log;
  std::string m_name;
  std::optional<IconPicture>& m_picture;
};

}  // namespace

class FakeForm : public platform::Form {
 public:
  explicit FakeForm(FakeState& s) : s(s) {}
  Handle hWnd() override {
    s.log.Call("Form.hWnd");
    return s.hwnd;
  }
  std::u16string Caption() override {
    s.log.Call("Form.Caption");
    return s.caption;
  }
  void SetCaption(std::u16string_view c) override {
    s.log.Call("Form.SetCaption", Utf8(c));
    s.caption = c;
  }
  IconPicture Icon() override {
    s.log.Call("Form.Icon");
    return s.icon;
  }
  void SetIcon(IconPicture i) override {
    s.log.Call("Form.SetIcon", Join(i.handle));
    s.icon = i;
  }
  WindowState GetWindowState() override {
    s.log.Call("Form.WindowState");
    return s.windowState;
  }
  void SetWindowState(WindowState state) override {
    s.log.Call("Form.SetWindowState", Join(static_cast<int>(state)));
    const bool changed = state != s.windowState;
    s.windowState = state;
    if (changed && s.events) s.events->Form_Resize();
  }
  bool Visible() override {
    s.log.Call("Form.Visible");
    return s.visible;
  }
  void Show() override {
    s.log.Call("Form.Show");
    s.visible = true;
  }
  void Hide() override {
    s.log.Call("Form.Hide");
    s.visible = false;
  }
  std::int32_t Left() override {
    s.log.Call("Form.Left");
    return s.left;
  }
  std::int32_t Top() override {
    s.log.Call("Form.Top");
    return s.top;
  }
  std::int32_t Width() override {
    s.log.Call("Form.Width");
    return s.width;
  }
  std::int32_t Height() override {
    s.log.Call("Form.Height");
    return s.height;
  }
  void Move(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) override {
    s.log.Call("Form.Move", Join(l, t, w, h));
    const bool resized = w != s.width || h != s.height;
    s.left = l, s.top = t, s.width = w, s.height = h;
    if (resized && s.events) s.events->Form_Resize();
  }
  void Unload() override {
    s.log.Call("Form.Unload");
    if (!s.loaded) return;
    bool cancel = false;
    if (s.events) s.events->Form_Unload(cancel);
    if (!cancel) {
      s.loaded = false;
      s.visible = false;
      s.log.Call("Form.Destroyed");
    }
  }
  void PopupMenu(platform::Menu&) override {
    s.log.Call("Form.PopupMenu", "menuSys");
    if (s.onPopupMenu) s.onPopupMenu();
  }

 private:
  FakeState& s;
};

class FakeBrowser : public platform::Browser {
 public:
  explicit FakeBrowser(FakeState& s) : s(s) {}
  void Navigate2(const std::u16string& url) override {
    s.log.Call("wb.Navigate2", Utf8(url));
    bool cancel = false;
    if (s.raiseNavigationEvents && s.events) s.events->wb_BeforeNavigate2(url, cancel);
    if (!cancel) {
      s.locationURL = url;
      s.documentLoaded = true;
    }
  }
  void ExecScript(std::u16string_view code, std::u16string_view language) override {
    s.log.Call("wb.ExecScript", Join(code, language));
    if (!s.documentLoaded) throw Failure("no document");
    s.scripts.emplace_back(code);
    if (s.onExecScript) s.onExecScript();
  }
  void SetScriptTimeout(std::int32_t milliseconds) override {
    s.log.Call("wb.SetScriptTimeout", Join(milliseconds));
    s.scriptTimeout = milliseconds;
  }
  std::u16string LocationURL() override {
    s.log.Call("wb.LocationURL");
    return s.locationURL;
  }
  std::u16string NavigationSender() override { return s.navigationSender; }
  std::u16string DocumentURL() override {
    return s.documentLoaded ? s.documentURL : std::u16string();
  }
  float Width() override {
    s.log.Call("wb.Width");
    return s.wbWidth;
  }
  float Height() override {
    s.log.Call("wb.Height");
    return s.wbHeight;
  }
  void Move(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) override {
    s.log.Call("wb.Move", Join(l, t, w, h));
    s.wbWidth = static_cast<float>(w);
    s.wbHeight = static_cast<float>(h);
  }

 private:
  FakeState& s;
};

namespace {

class FakeButton : public platform::CommandButton {
 public:
  explicit FakeButton(FakeState& s) : s(s) {}
  void Move(std::int32_t l, std::int32_t t) override {
    s.log.Call("c_btnFocus.Move", Join(l, t));
    s.buttonLeft = l, s.buttonTop = t;
  }
  void SetVisible(bool v) override {
    s.log.Call("c_btnFocus.SetVisible", Join(v));
    s.buttonVisible = v;
  }
  void SetEnabled(bool e) override {
    s.log.Call("c_btnFocus.SetEnabled", Join(e));
    s.buttonEnabled = e;
  }
  void SetFocus() override {
    s.log.Call("c_btnFocus.SetFocus");
    // Like the form library, a disabled or invisible control cannot take the focus.
    if (!s.buttonEnabled || !s.buttonVisible) throw Failure("control cannot take the focus");
    s.buttonHasFocus = true;
  }

 private:
  FakeState& s;
};

class FakeMenu : public platform::Menu {
 public:
  explicit FakeMenu(FakeState& s) : s(s) {}
  void SetCaption(std::u16string_view c) override {
    s.log.Call("menuSys.SetCaption", Utf8(c));
    s.menuCaption = c;
  }
  void SetItemCaption(std::int16_t index, std::u16string_view c) override {
    s.log.Call("subMenuSys.SetCaption", Join(index, c));
    if (index < 0 || index > 1) throw Failure("no such menu item");
    s.menuItemCaptions[index] = c;
  }

 private:
  FakeState& s;
};

class FakeCapture : public platform::CaptureControl {
 public:
  explicit FakeCapture(FakeState& s) : s(s) {}
  void PutProperty(platform::DispId id, std::u16string_view text) override {
    s.log.Call("m_captureKit.Put", Join(id, text));
  }
  void PutProperty(platform::DispId id, bool flag) override {
    s.log.Call("m_captureKit.Put", Join(id, flag));
  }
  void InvokeMethod(platform::DispId id) override { s.log.Call("m_captureKit.Invoke", Join(id)); }

 private:
  FakeState& s;
};

class FakeApplication : public platform::Application {
 public:
  FakeApplication(FakeState& s, platform::Form& form) : s(s), m_form(form) {}
  std::u16string Title() override {
    s.log.Call("App.Title");
    return s.title;
  }
  platform::VersionNumbers Version() override {
    s.log.Call("App.Version");
    return s.version;
  }
  std::u16string Path() override {
    s.log.Call("App.Path");
    return s.appPath;
  }
  std::u16string PathSeparator() override {
    s.log.Call("App.PathSeparator");
    return s.pathSeparator;
  }
  std::u16string CommandLine() override {
    s.log.Call("App.CommandLine");
    return s.commandLine;
  }
  std::u16string ConsoleAddress() override {
    s.log.Call("App.ConsoleAddress");
    return s.consoleAddress;
  }
  std::u16string TrustedOrigins() override {
    s.log.Call("App.TrustedOrigins");
    return s.trustedOrigins;
  }
  std::intptr_t hInstance() override {
    s.log.Call("App.hInstance");
    return s.instance;
  }
  void DoEvents() override {
    s.log.Call("DoEvents");
    if (s.onDoEvents) s.onDoEvents();
  }
  std::vector<platform::Form*> Forms() override {
    s.log.Call("Forms");
    if (!s.loaded) return {};
    return {&m_form};
  }
  std::int32_t MsgBox(std::u16string_view prompt, std::int32_t buttons,
                      std::u16string_view title) override {
    s.log.Call("MsgBox", Join(prompt, buttons, title));
    return s.msgBoxAnswer;
  }
  void EndNow() override {
    s.log.Call("App.EndNow");
    s.endedNow = true;
  }

 private:
  FakeState& s;
  platform::Form& m_form;
};

class FakeResources : public platform::Resources {
 public:
  explicit FakeResources(FakeState& s) : s(s) {}
  std::uint16_t StringLanguage() override {
    s.log.Call("Resources.StringLanguage");
    return s.language;
  }
  IconPicture LoadResIcon(std::u16string_view name) override {
    s.log.Call("LoadResIcon", Utf8(name));
    if (name == design::kAppIcon) return {kAppIconHandle};
    if (name == design::kGrayIcon) return {kGrayIconHandle};
    if (name == design::kBlankIcon) return {kBlankIconHandle};
    throw Failure("no such icon resource");
  }

 private:
  FakeState& s;
};

class FakeLocale : public platform::Locale {
 public:
  explicit FakeLocale(FakeState& s) : s(s) {}
  std::u16string LowerCase(std::u16string_view text) override {
    s.log.Call("LowerCase", Utf8(text));
    std::u16string out(text);
    for (auto& c : out) {
      if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 32;
    }
    return out;
  }
  char16_t DecimalSeparator() override {
    s.log.Call("DecimalSeparator");
    return s.decimalSeparator;
  }

 private:
  FakeState& s;
};

class FakeDesktop : public platform::Desktop, public platform::InputClock {
 public:
  explicit FakeDesktop(FakeState& s) : s(s) {}
  Handle GetForegroundWindow() override {
    s.log.Call("GetForegroundWindow");
    return s.foreground;
  }
  bool SetForegroundWindow(Handle h) override {
    s.log.Call("SetForegroundWindow", Join(h));
    s.foreground = h;
    return true;
  }
  bool SetWindowPos(Handle h, Handle after, std::int32_t x, std::int32_t y, std::int32_t cx,
                    std::int32_t cy, std::uint32_t flags) override {
    s.log.Call("SetWindowPos", Join(h, after, x, y, cx, cy, flags));
    return true;
  }
  bool FlashWindow(Handle h, bool invert) override {
    s.log.Call("FlashWindow", Join(h, invert));
    return true;
  }
  bool GetClientRect(Handle h, Rect& rect) override {
    s.log.Call("GetClientRect", Join(h));
    if (s.clientRect) {
      rect = *s.clientRect;
    } else if (s.windowState == WindowState::Minimized) {
      rect = {};
    } else {
      rect = {0, 0, s.width / kTwipsPerPixel - 6, s.height / kTwipsPerPixel - 30};
    }
    return true;
  }
  bool GetLastInputInfo(platform::LASTINPUTINFO& info) override {
    s.log.Call("GetLastInputInfo", Join(info.cbSize));
    if (s.lastInputFails) return false;
    info.dwTime = s.lastInputTime;
    return true;
  }
  std::uint32_t GetTickCount() override {
    s.log.Call("GetTickCount");
    return s.tickCount;
  }

 private:
  FakeState& s;
};

class FakeWindowProcedures : public platform::WindowProcedures {
 public:
  explicit FakeWindowProcedures(FakeState& s) : s(s) {}
  ProcAddress AddressOf(platform::CoreWndProc proc) override {
    return reinterpret_cast<ProcAddress>(proc);
  }
  ProcAddress SetWindowLongA(Handle h, std::int32_t index, ProcAddress newLong) override {
    s.log.Call("SetWindowLongA", Join(h, index, Describe(newLong)));
    if (s.setWindowLongFails || h == 0 || index != platform::GWL_WNDPROC) return 0;
    auto [it, inserted] = s.windowProcs.try_emplace(h, kOwnWndProc);
    const ProcAddress previous = it->second;
    it->second = newLong;
    return previous;
  }
  LResult CallWindowProcA(ProcAddress prev, Handle h, Msg msg, WParam wParam,
                          LParam lParam) override {
    s.log.Call("CallWindowProcA", Join(Describe(prev), h, msg, wParam, lParam));
    return Run(prev, h, msg, wParam, lParam);
  }

  LResult Run(ProcAddress proc, Handle h, Msg msg, WParam wParam, LParam lParam) {
    if (proc == kOwnWndProc) {
      s.log.Call("OwnWndProc", Join(h, msg, wParam, lParam));
      return s.ownWndProcResult;
    }
    if (proc == 0) return 0;
    return reinterpret_cast<platform::CoreWndProc>(proc)(h, msg, wParam, lParam);
  }
  static std::string Describe(ProcAddress p) {
    if (p == kOwnWndProc) return "own";
    if (p == 0) return "0";
    return "core";
  }

 private:
  FakeState& s;
};

class FakeKeyboardHook : public platform::KeyboardHook {
 public:
  explicit FakeKeyboardHook(FakeState& s) : s(s) {}
  ProcAddress AddressOf(platform::CoreHookProc proc) override {
    return reinterpret_cast<ProcAddress>(proc);
  }
  platform::HookHandle SetWindowsHookExW(std::int32_t idHook, ProcAddress proc, std::intptr_t hMod,
                                         std::uint32_t threadId) override {
    s.log.Call("SetWindowsHookExW", Join(idHook, proc != 0 ? "proc" : "0", hMod, threadId));
    if (s.nextHookHandle == 0 || idHook != platform::WH_KEYBOARD_LL || proc == 0) return 0;
    s.installedHook = s.nextHookHandle;
    s.hookProc = proc;
    return s.installedHook;
  }
  bool UnhookWindowsHookEx(platform::HookHandle hook) override {
    s.log.Call("UnhookWindowsHookEx", Join(hook));
    if (hook == 0 || hook != s.installedHook) return false;
    s.installedHook = 0;
    s.hookProc = 0;
    return true;
  }
  LResult CallNextHookEx(platform::HookHandle hook, std::int32_t nCode, WParam wParam,
                         LParam lParam) override {
    s.log.Call("CallNextHookEx", Join(hook, nCode, wParam, lParam == 0 ? "0" : "record"));
    return s.nextHookResult;
  }
  void RtlMoveMemory(void* destination, std::intptr_t source, std::size_t length) override {
    s.log.Call("RtlMoveMemory", Join(length));
    std::memcpy(destination, reinterpret_cast<const void*>(source), length);
  }
  void HotKeysChanged(std::int16_t popKey, std::int16_t captureKey) override {
    s.log.Call("HotKeysChanged", Join(popKey, captureKey));
  }

 private:
  FakeState& s;
};

class FakeShell : public platform::Shell {
 public:
  explicit FakeShell(FakeState& s) : s(s) {}
  bool Shell_NotifyIconA(std::uint32_t message, std::span<const std::uint8_t> record) override {
    s.log.Call("Shell_NotifyIconA", Join(message, record.size()));
    s.trayMessages.push_back(message);
    s.trayRecords.emplace_back(record.begin(), record.end());
    if (record.size() >= 12) {
      const auto field = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | record[at + i];
        return static_cast<std::int32_t>(v);
      };
      const std::pair<Handle, std::int32_t> key{field(4), field(8)};
      if (message == platform::NIM_ADD) s.trayIcons.insert(key);
      if (message == platform::NIM_DELETE) s.trayIcons.erase(key);
    }
    return true;
  }
  bool TrayIconShown(Handle hWnd, std::int32_t id) override {
    s.log.Call("TrayIconShown", Join(hWnd, id));
    return s.trayRunning && s.trayIcons.count({hWnd, id}) != 0;
  }
  std::intptr_t ShellExecuteA(Handle owner, const std::string& operation, const std::string& file,
                              const std::string& parameters, const std::string& directory,
                              std::int32_t showCmd) override {
    s.log.Call("ShellExecuteA", Join(owner, operation, file, parameters, directory, showCmd));
    return 42;
  }

 private:
  FakeState& s;
};

class FakeModules : public platform::Modules {
 public:
  explicit FakeModules(FakeState& s) : s(s) {}
  bool InitCommonControlsEx(const platform::INITCOMMONCONTROLSEX& init) override {
    s.log.Call("InitCommonControlsEx", Join(init.dwSize, init.dwICC));
    return true;
  }
  ModuleHandle LoadLibraryA(const std::string& name) override {
    s.log.Call("LoadLibraryA", name);
    auto it = s.moduleHandles.find(name);
    return it == s.moduleHandles.end() ? 0 : it->second;
  }
  bool FreeLibrary(ModuleHandle module) override {
    s.log.Call("FreeLibrary", Join(module));
    return module != 0;
  }

 private:
  FakeState& s;
};

class FakeCodePage : public platform::CodePage {
 public:
  explicit FakeCodePage(FakeState& s) : s(s) {}
  std::string WideToAnsi(std::u16string_view text) override {
    std::string out;
    for (char16_t c : text) {
      if (s.doubleByteCodePage) {
        if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (c >= 0x4E00 && c <= 0x9FFF) {
          const unsigned v = c - 0x4E00;
          out += static_cast<char>(0x81 + v / 190);
          out += static_cast<char>(0x40 + v % 190);
        } else {
          out += '?';
        }
      } else {
        out += c <= 0xFF ? static_cast<char>(c) : '?';
      }
    }
    return out;
  }
  std::u16string AnsiToWide(std::string_view bytes) override {
    std::u16string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (s.doubleByteCodePage && IsDBCSLeadByte(b) && i + 1 < bytes.size()) {
        const auto t = static_cast<unsigned char>(bytes[++i]);
        out += static_cast<char16_t>(0x4E00 + (b - 0x81) * 190 + (t - 0x40));
      } else {
        out += static_cast<char16_t>(b);
      }
    }
    return out;
  }
  bool IsDBCSLeadByte(unsigned char byte) override {
    return s.doubleByteCodePage && byte >= 0x81 && byte <= 0xFE;
  }

 private:
  FakeState& s;
};

}  // namespace

struct FakePlatform::Impl {
  explicit Impl(FakeState& s)
      : form(s),
        browser(s),
        timeout(s.log, "c_timeout", s.timeoutEnabled, s.timeoutInterval),
        flash(s.log, "c_flashTaskBar", s.flashEnabled, s.flashInterval),
        button(s),
        normalIcon(s.log, "c_normalIcon", s.normalIconPicture),
        grayIcon(s.log, "c_grayIcon", s.grayIconPicture),
        menu(s),
        capture(s),
        app(s, form),
        resources(s),
        locale(s),
        desktop(s),
        procs(s),
        keyboard(s),
        shell(s),
        modules(s),
        codePage(s) {}
  FakeForm form;
  FakeBrowser browser;
  FakeTimer timeout, flash;
  FakeButton button;
  FakeImageHolder normalIcon, grayIcon;
  FakeMenu menu;
  FakeCapture capture;
  FakeApplication app;
  FakeResources resources;
  FakeLocale locale;
  FakeDesktop desktop;
  FakeWindowProcedures procs;
  FakeKeyboardHook keyboard;
  FakeShell shell;
  FakeModules modules;
  FakeCodePage codePage;
};

FakePlatform::FakePlatform() : m_impl(std::make_unique<Impl>(*this)) {}
FakePlatform::~FakePlatform() = default;

platform::Platform FakePlatform::Wiring() {
  Impl& i = *m_impl;
  return platform::Platform{
      platform::ClientControls{i.form, i.browser, i.timeout, i.flash, i.button, i.normalIcon,
                               i.grayIcon, i.menu, i.capture},
      platform::Services{i.app, i.resources, i.locale, i.desktop, i.desktop, i.procs, i.keyboard,
                         i.shell, i.modules, i.codePage}};
}

LResult FakePlatform::SendMessage(Handle hWnd, Msg msg, WParam wParam, LParam lParam) {
  auto it = windowProcs.find(hWnd);
  const ProcAddress proc = it == windowProcs.end() ? kOwnWndProc : it->second;
  return m_impl->procs.Run(proc, hWnd, msg, wParam, lParam);
}

LResult FakePlatform::SendKey(std::uint32_t vk, Msg keyMsg, std::int32_t nCode) {
  platform::KBDLLHOOKSTRUCT record{};
  record.vkCode = vk;
  record.scanCode = 0x2C;
  record.time = tickCount;
  if (hookProc == 0) return 0;
  return reinterpret_cast<platform::CoreHookProc>(hookProc)(nCode, keyMsg,
                                                            reinterpret_cast<LParam>(&record));
}

bool FakePlatform::Navigate(const std::u16string& url) {
  bool cancel = false;
  if (events) events->wb_BeforeNavigate2(url, cancel);
  return cancel;
}

}  // namespace corvane::fake
