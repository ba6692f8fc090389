// The Windows backend against the real system: window, subclassing, keyboard hook, tray,
// timers, program start, capture and resources. The platform constants of the same names as the
// Windows headers' are macros here, so the tests use the macros.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/ClientDesign.h"
#include "base/Failure.h"
#include "tray/NotifyIconCallForm.h"
#include "tray/NotifyIconData.h"
// The backend's headers bring the Windows headers, after every core header.
#include "SingleInstance.h"
#include "WindowBackend.h"
#include "WindowTestSupport.h"

namespace corvane::win32 {
namespace {

using testing::PumpUntil;
using testing::RecordingEvents;

HINSTANCE Instance() {
  return ::GetModuleHandleW(nullptr);
}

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

// --- subclassing -------------------------------------------------------------------------

std::vector<std::pair<Handle, Msg>> g_subclassSeen;
ProcAddress g_previous = 0;
Win32WindowProcedures* g_procedures = nullptr;

LResult CoreSubclass(Handle hWnd, Msg msg, WParam wParam, LParam lParam) {
  g_subclassSeen.push_back({hWnd, msg});
  return g_procedures->CallWindowProcA(g_previous, hWnd, msg, wParam, lParam) + 1;
}

std::vector<UINT> g_ownSeen;
LRESULT CALLBACK OwnProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_APP) {
    g_ownSeen.push_back(msg);
    return static_cast<LRESULT>(wParam) * 2;
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(WindowProceduresTest, SubclassDeliversASentMessageToTheCoreAndBackToTheWindowsOwn) {
  EventRelay relay;
  Win32WindowProcedures procedures(relay);
  g_procedures = &procedures;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &OwnProcedure;
  wc.hInstance = Instance();
  wc.lpszClassName = L"CorvaneSubclassTarget";
  ::RegisterClassExW(&wc);
  HWND hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, Instance(), nullptr);
  ASSERT_NE(hwnd, nullptr);
  const Handle handle = FromHwnd(hwnd);

  const ProcAddress address = procedures.AddressOf(&CoreSubclass);
  EXPECT_EQ(address, procedures.AddressOf(&CoreSubclass)) << "one address per procedure";
  g_previous = procedures.SetWindowLongA(handle, GWL_WNDPROC, address);
  ASSERT_NE(g_previous, 0);

  g_subclassSeen.clear();
  g_ownSeen.clear();
  const LRESULT answer = ::SendMessageW(hwnd, WM_APP + 7, 21, 0);
  EXPECT_EQ(answer, 43) << "the window's own answer (42) came back through the core (+1)";
  ASSERT_FALSE(g_subclassSeen.empty());
  EXPECT_EQ(g_subclassSeen.back(), (std::pair<Handle, Msg>{handle, WM_APP + 7}));
  EXPECT_EQ(g_ownSeen, std::vector<UINT>{WM_APP + 7});

  // Restoring the previous procedure takes the core out of the path.
  EXPECT_EQ(procedures.SetWindowLongA(handle, GWL_WNDPROC, g_previous), address);
  g_subclassSeen.clear();
  EXPECT_EQ(::SendMessageW(hwnd, WM_APP + 8, 5, 0), 10);
  EXPECT_TRUE(g_subclassSeen.empty());
  ::DestroyWindow(hwnd);
}

// --- low-level keyboard hook --------------------------------------------------------------

std::vector<std::pair<std::uint32_t, WParam>> g_keys;
Win32KeyboardHook* g_hook = nullptr;
platform::HookHandle g_hookHandle = 0;

LResult CoreKeyHook(std::int32_t nCode, WParam wParam, LParam lParam) {
  if (nCode == 0) {
    platform::KBDLLHOOKSTRUCT record;
    g_hook->RtlMoveMemory(&record, lParam, sizeof(record));
    g_keys.push_back({record.vkCode, wParam});
  }
  return g_hook->CallNextHookEx(g_hookHandle, nCode, wParam, lParam);
}

INPUT Key(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

TEST(KeyboardHookTest, SeesShiftAltZInjectedWithSendInputAsVirtualKeysAndMessages) {
  EventRelay relay;
  Win32KeyboardHook hook(relay);
  g_hook = &hook;
  g_keys.clear();
  g_hookHandle = hook.SetWindowsHookExW(WH_KEYBOARD_LL, hook.AddressOf(&CoreKeyHook),
                                        reinterpret_cast<std::intptr_t>(Instance()), 0);
  ASSERT_NE(g_hookHandle, 0);

  INPUT inputs[] = {Key(VK_LSHIFT, false), Key(VK_LMENU, false), Key('Z', false),
                    Key('Z', true),        Key(VK_LMENU, true),  Key(VK_LSHIFT, true)};
  const DWORD before = ::GetTickCount();
  ASSERT_EQ(::SendInput(6, inputs, sizeof(INPUT)), 6u);
  PumpUntil([] { return g_keys.size() >= 6; });

  const std::vector<std::pair<std::uint32_t, WParam>> expected = {
      {160, 256}, {164, 260}, {90, 260}, {90, 261}, {164, 257}, {160, 257}};
  EXPECT_EQ(g_keys, expected);
  EXPECT_TRUE(hook.UnhookWindowsHookEx(g_hookHandle));
  EXPECT_FALSE(hook.UnhookWindowsHookEx(g_hookHandle)) << "a removed hook cannot go twice";

  // The injected input is the desktop's last input.
  Win32InputClock clock;
  platform::LASTINPUTINFO info;
  info.cbSize = 8;
  ASSERT_TRUE(clock.GetLastInputInfo(info));
  const std::uint32_t now = clock.GetTickCount();
  EXPECT_LE(static_cast<std::uint32_t>(info.dwTime - before), now - before);
  EXPECT_LT(now - info.dwTime, 5000u);
}

TEST(KeyboardHookTest, RtlMoveMemoryFromNoAddressFails) {
  EventRelay relay;
  Win32KeyboardHook hook(relay);
  platform::KBDLLHOOKSTRUCT record;
  EXPECT_THROW(hook.RtlMoveMemory(&record, 0, sizeof(record)), Failure);
}

// --- tray -------------------------------------------------------------------------------

TEST_F(BackendTest, TrayAddWithTheCoresRecordIsAcceptedAndTheIconCanBeRemoved) {
  Win32CodePage codePage;
  IconResources resources(Instance());
  tray::NotifyIconData nid{};
  nid.cbSize = 488;
  nid.hWnd = window->hWnd();
  nid.uID = 0;
  nid.uCallbackMessage = 2025;
  nid.hIcon = resources.LoadResIcon(u"1").handle;
  tray::FillTextField(nid.szTip, u"Corvane customer service system");
  nid.uFlags = 7;  // message, icon and tip
  const auto record = tray::ToCallForm(nid, codePage);
  ASSERT_EQ(record.size(), 488u);

  Win32Shell shell;
  EXPECT_TRUE(shell.Shell_NotifyIconA(NIM_ADD, record));
  nid.uFlags = 0;
  EXPECT_TRUE(shell.Shell_NotifyIconA(NIM_DELETE, tray::ToCallForm(nid, codePage)));
  const std::uint8_t shortRecord[20] = {};
  EXPECT_THROW(shell.Shell_NotifyIconA(NIM_ADD, shortRecord), Failure);
}

// --- the form and its controls ------------------------------------------------------------

TEST_F(BackendTest, TimerTicksThroughTheWindowAndStopsWhenDisabled) {
  WindowTimer timer(*window, relay, 1, &platform::FormEvents::c_timeout_Timer, 40, true);
  EXPECT_TRUE(PumpUntil([&] { return events.timeoutTicks >= 3; }));
  timer.SetEnabled(false);
  PumpUntil([] { return false; }, 50);  // a tick already queued may still arrive
  const int ticks = events.timeoutTicks;
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(events.timeoutTicks, ticks);
}

TEST_F(BackendTest, CloseRequestPassesTheUnloadDecision) {
  window->Show();
  events.cancelUnload = true;
  ::SendMessageW(window->Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(events.unloads, 1);
  EXPECT_TRUE(window->Loaded());
  EXPECT_TRUE(window->Visible()) << "a cancelled unload keeps the window";

  events.cancelUnload = false;
  ::SendMessageW(window->Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(events.unloads, 2);
  EXPECT_FALSE(window->Loaded());
  EXPECT_TRUE(PumpUntil([&] { return window->Destroyed(); }));
}

TEST_F(BackendTest, ShowHideStateAndMoveInTwips) {
  window->SetCaption(u"Corvane客服系统");
  EXPECT_EQ(window->Caption(), u"Corvane客服系统");
  wchar_t text[64] = {};
  ::GetWindowTextW(window->Window(), text, 64);
  EXPECT_EQ(Utf16(text), u"Corvane客服系统") << "the caption keeps what the code page lacks";

  EXPECT_FALSE(window->Visible());
  window->Show();
  EXPECT_TRUE(window->Visible());
  EXPECT_GE(events.resizes, 1) << "the first show is a resize";
  RECT client{};
  ::GetClientRect(window->Window(), &client);
  EXPECT_EQ(client.right, 303);
  EXPECT_EQ(client.bottom, 202);

  window->Move(1500, 1200, 6000, 4500);
  EXPECT_EQ(window->Left(), 1500);
  EXPECT_EQ(window->Top(), 1200);
  EXPECT_EQ(window->Width(), 6000);
  EXPECT_EQ(window->Height(), 4500);

  window->SetWindowState(WindowState::Minimized);
  EXPECT_EQ(window->GetWindowState(), WindowState::Minimized);
  EXPECT_TRUE(window->Visible()) << "a minimised window is still shown";
  window->SetWindowState(WindowState::Normal);
  EXPECT_EQ(window->GetWindowState(), WindowState::Normal);
  window->Hide();
  EXPECT_FALSE(window->Visible());
}

TEST_F(BackendTest, FocusButtonRefusesTheFocusWhileDisabled) {
  window->Show();
  FocusButton button(*window, 615, 375, false, false);
  button.Move(-10000, -10000);
  button.SetVisible(true);
  RECT place{};
  ::GetWindowRect(button.Button(), &place);
  POINT corner{place.left, place.top};
  ::ScreenToClient(window->Window(), &corner);
  EXPECT_EQ(corner.x, -667);
  EXPECT_EQ(place.right - place.left, 41);
  EXPECT_THROW(button.SetFocus(), Failure);
  button.SetEnabled(true);
  EXPECT_NO_THROW(button.SetFocus());
}

// --- program start ------------------------------------------------------------------------

std::wstring ExecutableDirectory() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text(path);
  return text.substr(0, text.find_last_of(L"\\/"));
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(BackendTest, ShellExecuteStartsTheProgramBesideWithTheAccessCode) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring log = std::wstring(temp) + L"corvane-rcviewer-" +
                           std::to_wstring(::GetCurrentProcessId()) + L".log";
  ::DeleteFileW(log.c_str());
  ASSERT_TRUE(::SetEnvironmentVariableW(L"CORVANE_RCVIEWER_LOG", log.c_str()));

  Win32CodePage codePage;
  const std::u16string program = Utf16(ExecutableDirectory()) + u"\\rcviewer.exe";
  Win32Shell shell;
  const std::intptr_t result = shell.ShellExecuteA(
      window->hWnd(), "open", codePage.WideToAnsi(program), "accesscode=AB12%20x", "", SW_SHOW);
  EXPECT_GT(result, 32);
  EXPECT_TRUE(PumpUntil([&] { return !ReadAll(log).empty(); }, 15000));
  std::string line = ReadAll(log);
  // The stand-in writes its line in text mode: CR LF on Windows.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  EXPECT_EQ(line, "rcviewer: accesscode=AB12%20x");
  ::DeleteFileW(log.c_str());
  ::SetEnvironmentVariableW(L"CORVANE_RCVIEWER_LOG", nullptr);
}

// --- resources, code page, locale ---------------------------------------------------------

SIZE IconSize(IconPicture picture) {
  ICONINFO info{};
  if (!::GetIconInfo(reinterpret_cast<HICON>(static_cast<std::intptr_t>(picture.handle)), &info))
    return {};
  BITMAP mask{};
  ::GetObjectW(info.hbmMask, sizeof(mask), &mask);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return {mask.bmWidth, info.hbmColor ? mask.bmHeight : mask.bmHeight / 2};
}

TEST(ResourcesTest, IconsLoadAtTheirOwnSizeOnceEach) {
  IconResources resources(Instance());
  const IconPicture app = resources.LoadResIcon(design::kAppIcon);
  EXPECT_NE(app.handle, 0);
  EXPECT_EQ(resources.LoadResIcon(u"1"), app) << "loaded once";
  const IconPicture gray = resources.LoadResIcon(design::kGrayIcon);
  const IconPicture blank = resources.LoadResIcon(design::kBlankIcon);
  EXPECT_NE(gray, app);
  EXPECT_EQ(IconSize(app).cx, 16);
  EXPECT_EQ(IconSize(gray).cx, 16);
  EXPECT_EQ(IconSize(blank).cx, 32);
  EXPECT_THROW(resources.LoadResIcon(u"NO_SUCH_ICON"), Failure);
}

TEST(ResourcesTest, StringLanguageMapsTheChineseVariantsToTheTablesLanguages) {
  const std::pair<LANGID, std::uint16_t> cases[] = {{0x0409, 1033},  {0x0404, 1028}, {0x0C04, 3076},
                                                    {0x1404, 3076},  {0x0804, 2052}, {0x1004, 2052},
                                                    {0x0407, 0x0407}};
  for (const auto& [language, table] : cases)
    EXPECT_EQ(StringLanguageOf(language), table) << std::hex << language;
}

TEST(ResourcesTest, StringTableAndVersionAreInTheExecutable) {
  wchar_t text[128] = {};
  ASSERT_GT(::LoadStringW(Instance(), 104, text, 128), 0);
  const HRSRC chinese = ::FindResourceExW(Instance(), RT_STRING, MAKEINTRESOURCEW(104 / 16 + 1),
                                          MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED));
  EXPECT_NE(chinese, nullptr);
  const HRSRC version = ::FindResourceW(Instance(), MAKEINTRESOURCEW(1), RT_VERSION);
  ASSERT_NE(version, nullptr);
  const HGLOBAL data = ::LoadResource(Instance(), version);
  const auto* info = static_cast<const std::uint8_t*>(::LockResource(data));
  ASSERT_NE(info, nullptr);
  // VS_FIXEDFILEINFO follows the key "VS_VERSION_INFO" in the block.
  const std::string_view block(reinterpret_cast<const char*>(info),
                               ::SizeofResource(Instance(), version));
  const std::uint32_t signature = 0xFEEF04BD;
  const std::size_t at = block.find(std::string_view(reinterpret_cast<const char*>(&signature), 4));
  ASSERT_NE(at, std::string_view::npos);
  VS_FIXEDFILEINFO fixed{};
  std::memcpy(&fixed, info + at, sizeof(fixed));
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00000007u);
}

TEST(ResourcesTest, ArgumentTextIsWhatFollowsTheProgramNameAndItsBlanks) {
  EXPECT_EQ(ArgumentText(L"corvane.exe"), u"");
  EXPECT_EQ(ArgumentText(L"corvane.exe   http://a/b?id=5"), u"http://a/b?id=5");
  EXPECT_EQ(ArgumentText(L"\"C:\\Program Files\\corvane.exe\" \"x y\""), u"\"x y\"");
}

TEST(CodePageTest, ZeroCharactersConvertToZeroBytesAndBack) {
  Win32CodePage codePage;
  const std::u16string text(u"ab\0c", 4);
  EXPECT_EQ(codePage.WideToAnsi(text), std::string("ab\0c", 4));
  EXPECT_EQ(codePage.AnsiToWide(std::string("ab\0c", 4)), text);
  EXPECT_EQ(codePage.WideToAnsi(u""), "");
}

// --- browser and capture ------------------------------------------------------------------

TEST_F(BackendTest, BrowserWithoutAPageFailsItsPageOperationsButKeepsItsPlace) {
  WebBrowserHost wb(relay, *window, 0, 0, 4095, 3015);
  EXPECT_THROW(wb.ExecScript(u"1;", u"JavaScript"), Failure);
  EXPECT_FLOAT_EQ(wb.Width(), 4095.0f);
  wb.Move(0, 0, 4545, 3030);
  EXPECT_FLOAT_EQ(wb.Width(), 4545.0f);
  EXPECT_FLOAT_EQ(wb.Height(), 3030.0f);
  if (!wb.Embedded()) {
    EXPECT_THROW(wb.Navigate2(u"http://127.0.0.1:1/"), Failure);
    EXPECT_THROW(wb.LocationURL(), Failure);
  }
}

TEST_F(BackendTest, BrowserRaisesBeforeNavigateWithTheAddressAndCancelStopsIt) {
  WebBrowserHost wb(relay, *window, 0, 0, 4095, 3015);
  if (!wb.Embedded()) GTEST_SKIP() << "no browser object on this system";
  const std::u16string url = u"http://127.0.0.1:1/[CMD]popwnd";
  wb.Navigate2(url);
  PumpUntil([&] { return !events.navigations.empty(); }, 2000);
  ASSERT_EQ(events.navigations.size(), 1u);
  EXPECT_EQ(events.navigations[0], url);
  // The cancelled navigation shows nothing, so there is no page to run a script in.
  EXPECT_THROW(wb.ExecScript(u"1;", u"JavaScript"), Failure);
}

TEST_F(BackendTest, CaptureReportsAPngDataUrlLaterFromTheQueue) {
  window->Show();
  std::vector<std::vector<std::u16string>> results;
  ScreenCapture capture(
      *window, [&](const std::u16string& a, const std::u16string& b, const std::u16string& c) {
        results.push_back({a, b, c});
      });
  capture.PutProperty(2, u"tag'1");
  capture.PutProperty(3, u"40x30+5+5");
  capture.PutProperty(4, u"20");
  capture.PutProperty(1, u"0");
  capture.PutProperty(5, true);
  capture.InvokeMethod(6);
  EXPECT_TRUE(results.empty()) << "the result comes later";
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0][0], u"ok");
  EXPECT_EQ(results[0][1].rfind(u"data:image/png;base64,iVBORw0KGgo", 0), 0u);
  EXPECT_EQ(results[0][2], u"tag'1");

  capture.PutProperty(3, u"40,30");
  EXPECT_THROW(capture.InvokeMethod(6), Failure);
  EXPECT_THROW(capture.InvokeMethod(7), Failure);
  EXPECT_THROW(capture.PutProperty(9, u"x"), Failure);
}

TEST(CaptureTest, Base64MatchesTheStandardAlphabetAndPadding) {
  EXPECT_EQ(Base64({}), "");
  EXPECT_EQ(Base64({'M'}), "TQ==");
  EXPECT_EQ(Base64({'M', 'a'}), "TWE=");
  EXPECT_EQ(Base64({'M', 'a', 'n'}), "TWFu");
  EXPECT_EQ(Base64({0xFF, 0xFE, 0xFD, 0x00}), "//79AA==");
}

// --- one shell per session -----------------------------------------------------------------

std::vector<std::pair<UINT, LPARAM>> g_trayCallbacks;
WNDPROC g_clientProcedure = nullptr;
LRESULT CALLBACK RecordTrayCallbacks(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == static_cast<UINT>(tray::WM_TRAY_CALLBACK)) g_trayCallbacks.push_back({msg, lParam});
  return ::CallWindowProcW(g_clientProcedure, hwnd, msg, wParam, lParam);
}

TEST_F(BackendTest, ALaterStartInTheSessionHandsATrayClickToTheRunningWindowAndStops) {
  g_trayCallbacks.clear();
  g_clientProcedure = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
      window->Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordTrayCallbacks)));
  {
    const SingleInstance first;
    EXPECT_TRUE(first.ShouldRun());
    const SingleInstance second;
    EXPECT_FALSE(second.ShouldRun());
    EXPECT_EQ(second.ExitStatus(), 0);
    EXPECT_TRUE(PumpUntil([] { return !g_trayCallbacks.empty(); }));
    ASSERT_EQ(g_trayCallbacks.size(), 1u);
    EXPECT_EQ(g_trayCallbacks[0].second, WM_LBUTTONUP);
  }
  // Once the first is gone, the next start is the session's shell again.
  const SingleInstance again;
  EXPECT_TRUE(again.ShouldRun());
  ::SetWindowLongPtrW(window->Window(), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(g_clientProcedure));
}

}  // namespace
}  // namespace corvane::win32
