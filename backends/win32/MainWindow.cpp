#include "MainWindow.h"

#include "base/Failure.h"

namespace corvane::win32 {
namespace {

constexpr wchar_t kClassName[] = L"Client";
// Work posted to the window's queue.
constexpr UINT kRunPostedMessage = WM_APP + 0x101;
constexpr UINT kFirstItemId = 1;

ATOM RegisterWindowClass(HINSTANCE instance, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  const ATOM atom = ::RegisterClassExW(&wc);
  if (atom == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw Failure("cannot register the window class");
  return atom;
}

}  // namespace

MainWindow::MainWindow(EventRelay& relay, HINSTANCE instance, int clientWidth, int clientHeight)
    : m_relay(relay) {
  RegisterWindowClass(instance, &MainWindow::WndProc);
  constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT outer{0, 0, clientWidth, clientHeight};
  ::AdjustWindowRectEx(&outer, style, FALSE, 0);
  m_hwnd = ::CreateWindowExW(0, kClassName, L"", style, CW_USEDEFAULT, CW_USEDEFAULT,
                             outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                             instance, this);
  if (m_hwnd == nullptr) throw Failure("cannot create the main window");
}

MainWindow::~MainWindow() {
  if (m_hwnd != nullptr) {
    ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    ::DestroyWindow(m_hwnd);
  }
}

void MainWindow::AddUnloadAction(std::function<void()> action) {
  m_unload.AddAction(std::move(action));
}

void MainWindow::SetTimerHandler(UINT_PTR id, std::function<void()> handler) {
  if (handler)
    m_timers[id] = std::move(handler);
  else
    m_timers.erase(id);
}

void MainWindow::Post(std::function<void()> work) {
  m_posted.push_back(std::move(work));
  if (m_hwnd != nullptr) ::PostMessageW(m_hwnd, kRunPostedMessage, 0, 0);
}

HWND MainWindow::Alive() const {
  if (m_hwnd == nullptr) throw Failure("the window is gone");
  return m_hwnd;
}

Handle MainWindow::hWnd() {
  return FromHwnd(Alive());
}

void MainWindow::SetCaption(std::u16string_view caption) {
  const std::wstring text = Wide(caption);
  // Straight to the default handling: a subclass procedure of the ANSI kind would otherwise see
  // the text converted to the code page and back, losing what the code page lacks.
  ::DefWindowProcW(Alive(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  m_caption = caption;
}

void MainWindow::SetIcon(IconPicture icon) {
  HWND hwnd = Alive();
  const auto handle =
      reinterpret_cast<LPARAM>(reinterpret_cast<HICON>(static_cast<std::intptr_t>(icon.handle)));
  ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL, handle);
  ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, handle);
  m_icon = icon;
}

WindowState MainWindow::GetWindowState() {
  HWND hwnd = Alive();
  if (!::IsWindowVisible(hwnd) && m_pendingState) return *m_pendingState;
  if (::IsIconic(hwnd)) return WindowState::Minimized;
  if (::IsZoomed(hwnd)) return WindowState::Maximized;
  return WindowState::Normal;
}

namespace {
int ShowCommandOf(WindowState state) {
  switch (state) {
    case WindowState::Minimized:
      return SW_SHOWMINIMIZED;
    case WindowState::Maximized:
      return SW_SHOWMAXIMIZED;
    case WindowState::Normal:
      break;
  }
  return SW_RESTORE;
}
}  // namespace

void MainWindow::SetWindowState(WindowState state) {
  HWND hwnd = Alive();
  if (!::IsWindowVisible(hwnd)) {
    m_pendingState = state;
    return;
  }
  if (GetWindowState() == state) return;
  ::ShowWindow(hwnd, ShowCommandOf(state));
  NoteGeometry();
}

bool MainWindow::Visible() {
  return ::IsWindowVisible(Alive()) != FALSE;
}

void MainWindow::Show() {
  HWND hwnd = Alive();
  if (::IsWindowVisible(hwnd)) return;
  if (m_pendingState) {
    const WindowState state = *m_pendingState;
    m_pendingState.reset();
    ::ShowWindow(hwnd, state == WindowState::Normal && !::IsIconic(hwnd) && !::IsZoomed(hwnd)
                           ? SW_SHOW
                           : ShowCommandOf(state));
  } else {
    ::ShowWindow(hwnd, SW_SHOW);
  }
  NoteGeometry();
}

void MainWindow::Hide() {
  HWND hwnd = Alive();
  ::ShowWindow(hwnd, SW_HIDE);
}

RECT MainWindow::OuterRect() const {
  RECT r{};
  if (!::GetWindowRect(Alive(), &r)) throw Failure("cannot read the window's place");
  return r;
}

std::int32_t MainWindow::Left() {
  return ToTwips(OuterRect().left);
}
std::int32_t MainWindow::Top() {
  return ToTwips(OuterRect().top);
}
std::int32_t MainWindow::Width() {
  const RECT r = OuterRect();
  return ToTwips(r.right - r.left);
}
std::int32_t MainWindow::Height() {
  const RECT r = OuterRect();
  return ToTwips(r.bottom - r.top);
}

void MainWindow::Move(std::int32_t left, std::int32_t top, std::int32_t width,
                      std::int32_t height) {
  HWND hwnd = Alive();
  if (width < 0 || height < 0) throw Failure("a negative size");
  if (::IsIconic(hwnd) || ::IsZoomed(hwnd))
    throw Failure("cannot move a minimized or maximized window");
  ::SetWindowPos(hwnd, nullptr, ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  NoteGeometry();
}

void MainWindow::Unload() {
  if (m_hwnd == nullptr) return;
  m_unload.Run(
      m_relay, [this] { ::ShowWindow(m_hwnd, SW_HIDE); },
      [this] {
        if (m_hwnd != nullptr) ::DestroyWindow(m_hwnd);
      });
}

void MainWindow::PopupMenu(platform::Menu& menu) {
  HWND hwnd = Alive();
  auto* items = dynamic_cast<backend::ItemMenu*>(&menu);
  if (items == nullptr) throw Failure("not a menu of this window");
  HMENU popup = ::CreatePopupMenu();
  if (popup == nullptr) throw Failure("cannot create the popup menu");
  for (std::size_t i = 0; i < items->Items().size(); ++i)
    ::AppendMenuW(popup, MF_STRING, kFirstItemId + i, Wide(items->Items()[i]).c_str());
  POINT at{};
  ::GetCursorPos(&at);
  // The menu closes on a click elsewhere only while its owner is in front.
  ::SetForegroundWindow(hwnd);
  const UINT chosen = static_cast<UINT>(::TrackPopupMenuEx(
      popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, hwnd, nullptr));
  ::PostMessageW(hwnd, WM_NULL, 0, 0);
  ::DestroyMenu(popup);
  if (chosen >= kFirstItemId && chosen < kFirstItemId + items->Items().size()) {
    const auto index = static_cast<std::int16_t>(chosen - kFirstItemId);
    m_relay.Raise([&](platform::FormEvents& events) { events.subMenuSys_Click(index); });
  }
}

void MainWindow::NoteGeometry() {
  if (m_hwnd == nullptr || !m_unload.Loaded()) return;
  RECT client{};
  ::GetClientRect(m_hwnd, &client);
  if (!::IsWindowVisible(m_hwnd) ||
      !m_resize.Changed({client.right, client.bottom, GetWindowState()}))
    return;
  m_relay.Raise([](platform::FormEvents& events) { events.Form_Resize(); });
}

void MainWindow::RunPosted() {
  std::vector<std::function<void()>> work;
  work.swap(m_posted);
  for (auto& step : work) m_relay.Enter(step);
}

LRESULT CALLBACK MainWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->m_hwnd = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  return self->Handle_(msg, wParam, lParam);
}

LRESULT MainWindow::Handle_(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = m_hwnd;
  switch (msg) {
    case WM_CLOSE:
      // Every close request passes the unload decision; the window goes only through it.
      Unload();
      return 0;
    case WM_SIZE:
      NoteGeometry();
      return 0;
    case WM_TIMER: {
      auto it = m_timers.find(wParam);
      if (it != m_timers.end()) {
        std::function<void()> tick = it->second;
        tick();
      }
      return 0;
    }
    case WM_QUERYENDSESSION:
      // Nothing here holds the session up: the agent is signed out once it really ends.
      return TRUE;
    case WM_ENDSESSION:
      // Windows may end the process as soon as this returns: the sign-out runs inside it.
      if (wParam != FALSE && m_onSessionEnding) {
        const std::function<void()> ending = m_onSessionEnding;
        m_relay.Enter(ending);
      }
      return 0;
    case kRunPostedMessage:
      RunPosted();
      return 0;
    case WM_NCDESTROY: {
      m_hwnd = nullptr;
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      m_unload.Ended();
      ::PostQuitMessage(0);
      break;
    }
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace corvane::win32
