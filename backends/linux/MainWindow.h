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

#include "EventRelay.h"
#include "WindowProcedureTable.h"
#include "X11Queries.h"
#include "desk/DeskServices.h"
#include "platform/FormLibrary.h"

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
  bool Loaded() const { return m_loaded; }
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
  WindowState GetWindowState() override { return m_state; }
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
  struct Geometry {
    int clientWidth = 0, clientHeight = 0;
    WindowState state = WindowState::Normal;
    friend bool operator==(const Geometry&, const Geometry&) = default;
  };

  GtkWidget& Alive();
  GdkRectangle OuterRect();
  FrameExtents Extents();
  // The window manager restores a maximised window in its own time; a size asked for meanwhile
  // waits for it, or it would be measured against the maximised frame or undone by the restore.
  void FinishUnmaximize();
  static gboolean OnUnmaximizeTimeout(gpointer self);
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
  WindowState m_state = WindowState::Normal;
  std::optional<Geometry> m_lastRaised;
  FrameExtents m_extents{};
  GdkRectangle m_lastOuter{};
  std::optional<GdkPoint> m_positionWhileHidden;
  bool m_unmaximizing = false;
  // The restore is done once the window manager has both dropped the state and placed the
  // window; openbox does these in either order.
  bool m_restoreStateSeen = false;
  bool m_restoreConfigureSeen = false;
  guint m_unmaximizeTimeout = 0;
  std::optional<GdkRectangle> m_normalOuter;  // last outer rectangle while normal
  std::optional<FrameExtents> m_normalExtents;
  std::optional<GdkRectangle> m_pendingPlace;
  // A place asked for just after a restore, kept for a moment: a late configure of the window
  // manager's own restore can still undo it.
  std::optional<GdkRectangle> m_settlingPlace;
  gint64 m_settleUntil = 0;  // monotonic microseconds
  int m_settleTries = 0;
  std::optional<GdkPoint> m_popupAnchor;
  GtkWidget* m_openMenu = nullptr;  // the popup menu while its loop runs
  bool m_urgent = false;
  gint64 m_lastButtonPress = 0;  // monotonic microseconds

  bool m_loaded = true;
  bool m_inUnload = false;
  bool m_destroyed = false;
  std::vector<std::function<void()>> m_unloadActions;
  std::function<void()> m_onDestroyed;
};

}  // namespace corvane::linuxwin
