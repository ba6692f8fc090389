#include "MainWindow.h"

#include <gdk/gdkx.h>

#include <algorithm>

#include "FormControls.h"
#include "TextConversion.h"
#include "Twips.h"
#include "base/Failure.h"

namespace corvane::linuxwin {
namespace {

// A focus change this soon after a button press inside the window counts as a click.
constexpr gint64 kClickActivationWindowUs = 500 * 1000;

bool PointerButtonDown(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr) return false;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return false;
  GdkModifierType mask{};
  gdk_device_get_state(pointer, gdk_screen_get_root_window(gdk_window_get_screen(window)), nullptr,
                       &mask);
  return (mask & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
}

}  // namespace

MainWindow::MainWindow(EventRelay& relay, WindowProcedureTable& procedures, linuxdesk::Icons& icons,
                       int clientWidth, int clientHeight)
    : m_relay(relay),
      m_procedures(procedures),
      m_icons(icons),
      m_window(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      m_layout(gtk_layout_new(nullptr, nullptr)) {
  g_object_ref_sink(m_window);
  gtk_window_set_resizable(Window(), TRUE);
  gtk_window_set_default_size(Window(), clientWidth, clientHeight);
  gtk_container_add(GTK_CONTAINER(m_window), m_layout);
  gtk_widget_show(m_layout);
  gtk_widget_add_events(m_window, GDK_STRUCTURE_MASK | GDK_BUTTON_PRESS_MASK);
  g_signal_connect(m_window, "delete-event", G_CALLBACK(&MainWindow::OnDelete), this);
  g_signal_connect(m_window, "configure-event", G_CALLBACK(&MainWindow::OnConfigure), this);
  g_signal_connect(m_window, "window-state-event", G_CALLBACK(&MainWindow::OnWindowState), this);
  // Seen in the capture phase, before the browser takes the press for itself.
  m_pressWatch = gtk_gesture_multi_press_new(m_window);
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(m_pressWatch), 0);
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(m_pressWatch), GTK_PHASE_CAPTURE);
  g_signal_connect(m_pressWatch, "pressed", G_CALLBACK(&MainWindow::OnPressed), this);
  g_signal_connect(m_window, "notify::is-active", G_CALLBACK(&MainWindow::OnActiveChanged), this);
  g_signal_connect(m_window, "destroy", G_CALLBACK(&MainWindow::OnDestroy), this);
  m_lastOuter = GdkRectangle{0, 0, clientWidth, clientHeight};
}

MainWindow::~MainWindow() {
  if (m_unmaximizeTimeout != 0) g_source_remove(m_unmaximizeTimeout);
  g_signal_handlers_disconnect_by_data(m_window, this);
  g_signal_handlers_disconnect_by_data(m_pressWatch, this);
  g_object_unref(m_pressWatch);
  if (!m_destroyed) gtk_widget_destroy(m_window);
  if (m_handle != 0) m_procedures.RemoveWindow(m_handle);
  g_object_unref(m_window);
}

GtkWidget& MainWindow::Alive() {
  if (m_destroyed) throw Failure("the window is unloaded");
  return *m_window;
}

void MainWindow::Realize() {
  gtk_widget_realize(&Alive());
  m_handle = static_cast<Handle>(gdk_x11_window_get_xid(gtk_widget_get_window(m_window)));
  m_procedures.AddWindow(m_handle);
}

void MainWindow::AddUnloadAction(std::function<void()> action) {
  m_unloadActions.push_back(std::move(action));
}

unsigned long MainWindow::Xid() const {
  return m_destroyed ? 0 : static_cast<unsigned long>(m_handle);
}

Handle MainWindow::hWnd() {
  Alive();
  if (m_handle == 0) throw Failure("the window has no handle yet");
  return m_handle;
}

void MainWindow::SetCaption(std::u16string_view caption) {
  gtk_window_set_title(GTK_WINDOW(&Alive()), ToUtf8(caption).c_str());
  m_caption = caption;
}

IconPicture MainWindow::Icon() {
  if (m_icon.handle == 0) throw Failure("the window has no icon");
  return m_icon;
}

void MainWindow::SetIcon(IconPicture icon) {
  GdkPixbuf* image = m_icons.Pixbuf(icon.handle);
  if (image == nullptr) throw Failure("not a loaded picture");
  // Every size of the picture, so that the window manager and taskbar pick one that fits.
  GList* sizes = nullptr;
  for (GdkPixbuf* size : linuxdesk::IconSizes(image)) sizes = g_list_append(sizes, size);
  gtk_window_set_icon_list(GTK_WINDOW(&Alive()), sizes);
  g_list_free(sizes);
  m_icon = icon;
}

void MainWindow::SetWindowState(WindowState state) {
  GtkWindow* window = GTK_WINDOW(&Alive());
  switch (state) {
    case WindowState::Minimized:
      gtk_window_iconify(window);
      break;
    case WindowState::Maximized:
      gtk_window_deiconify(window);
      gtk_window_maximize(window);
      break;
    case WindowState::Normal:
      if (m_state == WindowState::Maximized && !m_unmaximizing) {
        m_unmaximizing = true;
        m_restoreStateSeen = m_restoreConfigureSeen = false;
        // Without a window manager nobody answers; don't wait for good.
        m_unmaximizeTimeout = g_timeout_add(1000, &MainWindow::OnUnmaximizeTimeout, this);
      }
      gtk_window_deiconify(window);
      gtk_window_unmaximize(window);
      break;
    default:
      throw Failure("not a window state");
  }
  m_state = state;
  NoteGeometry();
}

bool MainWindow::Visible() {
  return m_loaded && !m_destroyed && gtk_widget_get_visible(m_window);
}

void MainWindow::Show() {
  GtkWidget& window = Alive();
  if (!m_loaded) throw Failure("the window is unloaded");
  if (gtk_widget_get_visible(&window)) return;
  // The desktop would place a re-mapped window anew; keep it where it was hidden.
  if (m_positionWhileHidden)
    gtk_window_move(GTK_WINDOW(&window), m_positionWhileHidden->x, m_positionWhileHidden->y);
  m_positionWhileHidden.reset();
  gtk_widget_show(&window);
}

void MainWindow::Hide() {
  GtkWidget& window = Alive();
  if (!gtk_widget_get_visible(&window)) return;
  const GdkRectangle outer = OuterRect();
  m_positionWhileHidden = GdkPoint{outer.x, outer.y};
  gtk_widget_hide(&window);
}

FrameExtents MainWindow::Extents() {
  // While a restore is under way the live frame may still be the maximised one.
  if (m_unmaximizing && m_normalExtents) return *m_normalExtents;
  if (m_handle != 0 && !m_destroyed) {
    if (auto live = ReadFrameExtents(gtk_widget_get_display(m_window), Xid())) m_extents = *live;
  }
  if (m_state == WindowState::Normal && !m_unmaximizing) m_normalExtents = m_extents;
  return m_extents;
}

GdkRectangle MainWindow::OuterRect() {
  // Until the window manager has restored the window, it stands where it will be restored to.
  if (m_unmaximizing && m_normalOuter) return *m_normalOuter;
  GdkWindow* gdkWindow = m_destroyed ? nullptr : gtk_widget_get_window(m_window);
  if (gdkWindow != nullptr && gtk_widget_get_visible(m_window)) {
    // The frame as _NET_FRAME_EXTENTS reports it, or the window manager's frame window.
    gdk_window_get_frame_extents(gdkWindow, &m_lastOuter);
    if (m_state == WindowState::Normal && !m_unmaximizing) m_normalOuter = m_lastOuter;
    return m_lastOuter;
  }
  if (!m_destroyed && m_positionWhileHidden) {
    m_lastOuter.x = m_positionWhileHidden->x;
    m_lastOuter.y = m_positionWhileHidden->y;
  }
  if (!m_destroyed && gdkWindow == nullptr) {
    int width = 0, height = 0;
    gtk_window_get_size(Window(), &width, &height);
    const FrameExtents frame = Extents();
    m_lastOuter.width = width + frame.left + frame.right;
    m_lastOuter.height = height + frame.top + frame.bottom;
  }
  return m_lastOuter;
}

std::int32_t MainWindow::Left() {
  return ToTwips(OuterRect().x);
}
std::int32_t MainWindow::Top() {
  return ToTwips(OuterRect().y);
}
std::int32_t MainWindow::Width() {
  return ToTwips(OuterRect().width);
}
std::int32_t MainWindow::Height() {
  return ToTwips(OuterRect().height);
}

void MainWindow::Move(std::int32_t left, std::int32_t top, std::int32_t width,
                      std::int32_t height) {
  Alive();
  // As in the form library: a minimised or maximised window keeps its place.
  if (m_state != WindowState::Normal)
    throw Failure("cannot move or size a minimized or maximized window");
  if (m_unmaximizing) {
    m_pendingPlace = GdkRectangle{ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height)};
    m_normalOuter = m_pendingPlace;
    return;
  }
  PlaceOuter(ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height), true, true);
}

void MainWindow::FinishUnmaximize() {
  if (!m_unmaximizing) return;
  m_unmaximizing = false;
  if (m_unmaximizeTimeout != 0) g_source_remove(m_unmaximizeTimeout);
  m_unmaximizeTimeout = 0;
  if (!m_pendingPlace || m_destroyed) return;
  const GdkRectangle place = *m_pendingPlace;
  m_pendingPlace.reset();
  // The frame of the normal state, as last seen in it: the live one may still be the maximised.
  const std::optional<FrameExtents> normal = m_normalExtents;
  if (normal) m_unmaximizing = true;  // makes Extents() answer the normal frame
  guarded([&] { PlaceOuter(place.x, place.y, place.width, place.height, true, true); });
  m_unmaximizing = false;
  m_settlingPlace = place;
  m_settleUntil = g_get_monotonic_time() + 1000 * 1000;
  m_settleTries = 0;
}

gboolean MainWindow::OnUnmaximizeTimeout(gpointer self) {
  auto& form = *static_cast<MainWindow*>(self);
  form.m_unmaximizeTimeout = 0;
  form.FinishUnmaximize();
  return G_SOURCE_REMOVE;
}

void MainWindow::PlaceOuter(int x, int y, int width, int height, bool move, bool size) {
  GtkWindow* window = GTK_WINDOW(&Alive());
  const FrameExtents frame = Extents();
  if (move) {
    // With north-west gravity the window manager puts the frame's corner at this point.
    gtk_window_move(window, x, y);
    m_lastOuter.x = x;
    m_lastOuter.y = y;
    if (m_positionWhileHidden) m_positionWhileHidden = GdkPoint{x, y};
  }
  if (size) {
    gtk_window_resize(window, std::max(1, width - frame.left - frame.right),
                      std::max(1, height - frame.top - frame.bottom));
    m_lastOuter.width = width;
    m_lastOuter.height = height;
  }
}

Rect MainWindow::ClientRectPixels() {
  Alive();
  if (m_state == WindowState::Minimized) return Rect{};
  int width = 0, height = 0;
  gtk_window_get_size(Window(), &width, &height);
  return Rect{0, 0, width, height};
}

void MainWindow::KeepAbove(bool above) {
  gtk_window_set_keep_above(GTK_WINDOW(&Alive()), above);
}

bool MainWindow::Activate() {
  GtkWidget& window = Alive();
  GdkWindow* gdkWindow = gtk_widget_get_window(&window);
  if (gdkWindow == nullptr || !gtk_widget_get_mapped(&window)) return false;
  // Focus-stealing prevention compares this with the user's last input: a fresh server time
  // is newer than any of it.
  gdk_window_focus(gdkWindow, gdk_x11_get_server_time(gdkWindow));
  return true;
}

bool MainWindow::FlashUrgency(bool invert) {
  GtkWindow* window = GTK_WINDOW(&Alive());
  const bool previous = m_urgent;
  m_urgent = invert ? !m_urgent : false;
  gtk_window_set_urgency_hint(window, m_urgent);
  return previous;
}

void MainWindow::NoteGeometry() {
  if (m_destroyed) return;
  Geometry now;
  gtk_window_get_size(Window(), &now.clientWidth, &now.clientHeight);
  now.state = m_state;
  if (m_lastRaised == now) return;
  m_lastRaised = now;
  m_relay.Raise([](platform::FormEvents& events) { events.Form_Resize(); });
}

void MainWindow::Unload() {
  if (!m_loaded || m_destroyed) return;
  // A close request raised while the unload handler runs is the same request.
  if (m_inUnload) return;
  bool cancel = false;
  m_inUnload = true;
  m_relay.Raise([&](platform::FormEvents& events) { events.Form_Unload(cancel); });
  m_inUnload = false;
  if (cancel || !m_loaded) return;
  m_loaded = false;
  for (auto& action : m_unloadActions) guarded(action);
  // The window's menu goes with it, unchosen, or the program would wait for the user to
  // dismiss the menu of a window that is gone.
  if (m_openMenu != nullptr) gtk_menu_shell_cancel(GTK_MENU_SHELL(m_openMenu));
  gtk_widget_hide(m_window);
  // The request may come from inside a signal of the window or of the browser it holds, so
  // the widgets go away only once every handler has returned.
  m_relay.Defer([this] { Destroy(); });
}

void MainWindow::Destroy() {
  if (!m_destroyed) gtk_widget_destroy(m_window);
}

void MainWindow::PopupMenu(platform::Menu& menu) {
  Alive();
  auto* items = dynamic_cast<ItemMenu*>(&menu);
  if (items == nullptr) throw Failure("not a menu of this window");
  if (m_openMenu != nullptr) throw Failure("a popup menu is already open");

  struct Run {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    int chosen = -1;
  } run;
  GtkWidget* popup = gtk_menu_new();
  g_object_ref_sink(popup);
  for (int i = 0; i < static_cast<int>(items->Items().size()); ++i) {
    GtkWidget* item =
        gtk_menu_item_new_with_label(ToUtf8(items->Items()[static_cast<std::size_t>(i)]).c_str());
    g_object_set_data(G_OBJECT(item), "corvane-index", GINT_TO_POINTER(i));
    g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* chosen, gpointer data) {
                       static_cast<Run*>(data)->chosen =
                           GPOINTER_TO_INT(g_object_get_data(G_OBJECT(chosen), "corvane-index"));
                     }),
                     &run);
    gtk_menu_shell_append(GTK_MENU_SHELL(popup), item);
    gtk_widget_show(item);
  }
  // Deactivation comes first when an item is chosen; the item's activation follows in the same
  // dispatch, before the nested loop returns.
  g_signal_connect(popup, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer data) {
                     g_main_loop_quit(static_cast<Run*>(data)->loop);
                   }),
                   &run);

  GdkPoint at{};
  GdkDisplay* display = gtk_widget_get_display(m_window);
  if (m_popupAnchor) {
    at = *m_popupAnchor;
    m_popupAnchor.reset();
  } else if (GdkSeat* seat = gdk_display_get_default_seat(display)) {
    gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &at.x, &at.y);
  }
  const GdkRectangle anchor{at.x, at.y, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(popup), gdk_get_default_root_window(), &anchor,
                         GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
  const bool opened = gtk_widget_get_visible(popup);
  if (opened) {
    m_openMenu = popup;
    g_main_loop_run(run.loop);
    m_openMenu = nullptr;
  }
  g_signal_handlers_disconnect_by_data(popup, &run);
  gtk_widget_destroy(popup);
  g_object_unref(popup);
  g_main_loop_unref(run.loop);
  if (!opened) throw Failure("the popup menu could not open");
  if (run.chosen >= 0) {
    const auto index = static_cast<std::int16_t>(run.chosen);
    m_relay.Raise([index](platform::FormEvents& events) { events.subMenuSys_Click(index); });
  }
}

gboolean MainWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto& form = *static_cast<MainWindow*>(self);
  guarded([&] { form.Unload(); });
  return TRUE;  // whether the window goes away is the unload handler's decision
}

gboolean MainWindow::OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  // GDK has taken the new size before the event is emitted.
  auto& form = *static_cast<MainWindow*>(self);
  if (form.m_unmaximizing) {
    form.m_restoreConfigureSeen = true;
    if (form.m_restoreStateSeen) form.FinishUnmaximize();
  } else if (form.m_settlingPlace) {
    const GdkRectangle want = *form.m_settlingPlace;
    int width = 0, height = 0;
    gtk_window_get_size(form.Window(), &width, &height);
    const FrameExtents frame = form.Extents();
    const bool placed = width == want.width - frame.left - frame.right &&
                        height == want.height - frame.top - frame.bottom;
    if (placed || g_get_monotonic_time() > form.m_settleUntil || ++form.m_settleTries > 3)
      form.m_settlingPlace.reset();
    else
      guarded([&] { form.PlaceOuter(want.x, want.y, want.width, want.height, false, true); });
  }
  form.NoteGeometry();
  return FALSE;
}

gboolean MainWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto& form = *static_cast<MainWindow*>(self);
  const GdkWindowState now = event->new_window_state;
  // Hidden windows keep the state they had, as the form library reports it.
  if ((now & GDK_WINDOW_STATE_WITHDRAWN) != 0) return FALSE;
  if ((now & GDK_WINDOW_STATE_ICONIFIED) != 0)
    form.m_state = WindowState::Minimized;
  else if ((now & GDK_WINDOW_STATE_MAXIMIZED) != 0 && !form.m_unmaximizing)
    form.m_state = WindowState::Maximized;
  else
    form.m_state = WindowState::Normal;
  if (form.m_unmaximizing && (now & GDK_WINDOW_STATE_MAXIMIZED) == 0) {
    form.m_restoreStateSeen = true;
    if (form.m_restoreConfigureSeen) form.FinishUnmaximize();
  }
  form.NoteGeometry();
  return FALSE;
}

void MainWindow::OnPressed(GtkGestureMultiPress*, gint, gdouble, gdouble, gpointer self) {
  static_cast<MainWindow*>(self)->m_lastButtonPress = g_get_monotonic_time();
}

void MainWindow::OnActiveChanged(GObject*, GParamSpec*, gpointer self) {
  auto& form = *static_cast<MainWindow*>(self);
  if (form.m_destroyed || form.m_handle == 0) return;
  const bool active = gtk_window_is_active(form.Window());
  WParam kind = WA_INACTIVE;
  if (active) {
    const bool clicked = PointerButtonDown(form.m_window) ||
                         g_get_monotonic_time() - form.m_lastButtonPress < kClickActivationWindowUs;
    kind = clicked ? WA_CLICKACTIVE : WA_ACTIVE;
    // The user has come to the window: whatever asked for attention is answered.
    if (form.m_urgent) guarded([&] { form.FlashUrgency(false); });
  }
  const WParam minimized = form.m_state == WindowState::Minimized ? 1 : 0;
  form.m_procedures.Deliver(form.m_handle, WM_ACTIVATE, kind | (minimized << 16), 0);
}

void MainWindow::OnDestroy(GtkWidget*, gpointer self) {
  auto& form = *static_cast<MainWindow*>(self);
  form.m_destroyed = true;
  form.m_loaded = false;
  if (form.m_handle != 0) form.m_procedures.RemoveWindow(form.m_handle);
  if (form.m_onDestroyed) guarded(form.m_onDestroyed);
}

}  // namespace corvane::linuxwin
