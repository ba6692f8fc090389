#pragma once

// The main window: a GTK toplevel on X11 holding a GtkLayout, in which the browser and the
// focus button sit at their twips positions. Its handle is its X11 window id. Desktop events
// become the form's events (configure and window-state -> resize, delete -> unload) and the
// window's messages (focus changes -> activation), delivered through its current procedure.

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/FormUnload.h"
#include "common/ResizeNotice.h"
#include "icons/Icons.h"
#include "platform/FormLibrary.h"
#include "window/EventRelay.h"
#include "window/WindowPlacement.h"
#include "window/WindowProcedures.h"
#include "window/X11Queries.h"

namespace corvane::linuxwin {

class MainWindow final : public platform::Form {
 public:
  MainWindow(EventRelay& relay, WindowProcedureTable& procedures, linuxdesk::Icons& icons,
             int clientWidth, int clientHeight);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* Window() const { return GTK_WINDOW(m_window); }
  GtkLayout* Layout() const { return GTK_LAYOUT(m_layout); }

  // Creates the X window, so that the handle exists before load.
  void Realize();
  // Loaded from creation until an unload that was not cancelled.
  bool Loaded() const { return m_unload.Loaded(); }
  bool Destroyed() const { return m_destroyed; }
  // Runs when an unload goes through: what goes away with the window (its timers).
  void AddUnloadAction(std::function<void()> action);
  // Runs once the window is destroyed.
  void SetOnDestroyed(std::function<void()> action) { m_onDestroyed = std::move(action); }
  // The next popup menu opens there (root-window pixels) rather than at the pointer.
  void SetPopupAnchor(int x, int y) { m_popupAnchor = {x, y}; }

  // The X11 window id; 0 before realization and after destruction.
  unsigned long Xid() const;
  // The client area in pixels; empty while minimised.
  Rect ClientRectPixels();
  void KeepAbove(bool above);
  // Asks for the input focus with a fresh timestamp; false when the window is not mapped.
  bool Activate();
  // Flips the urgency hint when `invert`, clears it otherwise; returns the previous value.
  bool FlashUrgency(bool invert);
  // Sets the urgency hint unless the window is active; becoming active clears it.
  void DemandAttention();
  // Places the outer rectangle (pixels, frame included).
  void PlaceOuter(int x, int y, int width, int height, bool move, bool size);

  // Form
  Handle hWnd() override;
  std::u16string Caption() override { return m_caption; }
  void SetCaption(std::u16string_view caption) override;
  IconPicture Icon() override;
  void SetIcon(IconPicture icon) override;
  WindowState GetWindowState() override { return m_placement.State(); }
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
  GtkWidget& Alive();
  // What the desktop says now: the frame the window manager reports, the outer rectangle while
  // shown.
  std::optional<FrameExtents> LiveExtents() const;
  std::optional<GdkRectangle> LiveOuter() const;
  Box OuterRect();
  FrameExtents Extents();
  void Carry(const PlaceStep& step);
  // Carries out what the placement decided on a report of the window manager, if anything.
  void CarryAll(const std::optional<PlaceStep>& step);
  static gboolean OnUnmaximizeTimeout(gpointer self);
  void RaiseOverPeers();
  void CancelDeferredDropAbove();
  void DropAboveNow();
  static gboolean OnDropAboveTimeout(gpointer self);
  // Raises the resize event when the client size or the state changed since the last one.
  void NoteGeometry();
  void Destroy();

  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static void OnPressed(GtkGestureMultiPress*, gint, gdouble, gdouble, gpointer self);
  static void OnActiveChanged(GObject*, GParamSpec*, gpointer self);
  static void OnDestroy(GtkWidget*, gpointer self);

  EventRelay& m_relay;
  WindowProcedureTable& m_procedures;
  linuxdesk::Icons& m_icons;
  GtkWidget* m_window;
  GtkWidget* m_layout;
  GtkGesture* m_pressWatch;

  Handle m_handle = 0;
  std::u16string m_caption;
  IconPicture m_icon{};
  WindowPlacement m_placement;
  backend::ResizeNotice m_resize;
  guint m_unmaximizeTimeout = 0;  // the wait of a restore from maximised
  std::optional<GdkPoint> m_popupAnchor;
  GtkWidget* m_openMenu = nullptr;  // the popup menu while its loop runs
  bool m_urgent = false;
  bool m_activationAsked = false;  // the window manager has not confirmed it yet
  guint m_dropAboveTimeout = 0;    // keep-above waiting for that confirmation
  gint64 m_lastButtonPress = 0;    // monotonic microseconds

  backend::FormUnload m_unload;
  bool m_destroyed = false;
  std::function<void()> m_onDestroyed;
};

}  // namespace corvane::linuxwin
