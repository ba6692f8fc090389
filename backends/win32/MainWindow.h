#pragma once

// The main window: a top-level window of the class "Client" with a sizable frame. The system's
// messages become the form's events (WM_SIZE -> resize, WM_CLOSE -> unload, WM_TIMER -> the
// timers' ticks); the core sees every message through the window's current procedure, which it
// may replace by subclassing.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EventRelay.h"
#include "Win32.h"
#include "common/FormUnload.h"
#include "common/FormValues.h"
#include "common/ResizeNotice.h"

namespace corvane::win32 {

class MainWindow final : public platform::Form {
 public:
  MainWindow(EventRelay& relay, HINSTANCE instance, int clientWidth, int clientHeight);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The window itself; null once destroyed.
  HWND Window() const { return m_hwnd; }
  bool Loaded() const { return m_unload.Loaded(); }
  bool Destroyed() const { return m_hwnd == nullptr; }
  // Runs when an unload goes through: what goes away with the window (its timers, controls).
  void AddUnloadAction(std::function<void()> action);
  // The window's handling of WM_TIMER with `id`; ids are the callers' own.
  void SetTimerHandler(UINT_PTR id, std::function<void()> handler);
  // Runs `work` later from the window's message queue (on the user-interface thread).
  void Post(std::function<void()> work);
  // Runs `ending` when Windows ends the session (sign-out, shutdown), before it answers.
  void SetOnSessionEnding(std::function<void()> ending) { m_onSessionEnding = std::move(ending); }

  // Form
  Handle hWnd() override;
  std::u16string Caption() override { return m_caption; }
  void SetCaption(std::u16string_view caption) override;
  IconPicture Icon() override { return m_icon; }
  void SetIcon(IconPicture icon) override;
  WindowState GetWindowState() override;
  void SetWindowState(WindowState state) override;
  bool Visible() override;
  void Show() override;
  void Hide() override;
  std::int32_t Left() override;
  std::int32_t Top() override;
  std::int32_t Width() override;
  std::int32_t Height() override;
  void Move(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
  void Unload() override;
  void PopupMenu(platform::Menu& menu) override;

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle_(UINT msg, WPARAM wParam, LPARAM lParam);
  HWND Alive() const;
  RECT OuterRect() const;
  // Raises the resize event when the client size or the state changed since the last one.
  void NoteGeometry();
  void RunPosted();

  EventRelay& m_relay;
  HWND m_hwnd = nullptr;
  std::u16string m_caption;
  IconPicture m_icon{};
  // A state asked for while hidden; it applies when the window is shown.
  std::optional<WindowState> m_pendingState;
  backend::ResizeNotice m_resize;
  backend::FormUnload m_unload;
  std::map<UINT_PTR, std::function<void()>> m_timers;
  std::vector<std::function<void()>> m_posted;
  std::function<void()> m_onSessionEnding;
};

}  // namespace corvane::win32
