#include "window/MainWindow.h"

#include <gdk/gdkx.h>

#include <algorithm>

#include "base/Failure.h"
#include "base/Guard.h"
#include "common/FormValues.h"
#include "common/Twips.h"
#include "session/Utf8.h"
#include "window/FormControls.h"

namespace corvane::linuxwin {

using backend::ToPixels;
using backend::ToTwips;

namespace {

// A focus change this soon after a button press inside the window counts as a click.
constexpr gint64 kClickActivationWindowUs = 500 * 1000;

std::optional<Box> ToBox(const std::optional<GdkRectangle>& rect) {
  if (!rect) return std::nullopt;
  return Box{rect->x, rect->y, rect->width, rect->height};
}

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
      m_layout(gtk_layout_new(nullptr, nullptr)),
      m_placement(Box{0, 0, clientWidth, clientHeight}) {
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
}

MainWindow::~MainWindow() {
  if (m_unmaximizeTimeout != 0) g_source_remove(m_unmaximizeTimeout);
  CancelDeferredDropAbove();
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
  m_unload.AddAction(std::move(action));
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
  gtk_window_set_title(GTK_WINDOW(&Alive()), linuxdesk::ToUtf8(caption).c_str());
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
  g_autoptr(GList) sizes = nullptr;
  for (GdkPixbuf* size : linuxdesk::IconSizes(image)) sizes = g_list_append(sizes, size);
  gtk_window_set_icon_list(GTK_WINDOW(&Alive()), sizes);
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
      gtk_window_deiconify(window);
      gtk_window_unmaximize(window);
      break;
    default:
      throw Failure("not a window state");
  }
  if (m_placement.StateAsked(state) && m_unmaximizeTimeout == 0)
    m_unmaximizeTimeout =
        g_timeout_add(WindowManagerHabits::kRestoreWaitMs, &MainWindow::OnUnmaximizeTimeout, this);
  NoteGeometry();
}

bool MainWindow::Visible() {
  return m_unload.Loaded() && !m_destroyed && gtk_widget_get_visible(m_window);
}

void MainWindow::Show() {
  GtkWidget& window = Alive();
  if (!m_unload.Loaded()) throw Failure("the window is unloaded");
  if (gtk_widget_get_visible(&window)) return;
  if (const std::optional<Point> at = m_placement.Shown())
    gtk_window_move(GTK_WINDOW(&window), at->x, at->y);
  gtk_widget_show(&window);
}

void MainWindow::Hide() {
  GtkWidget& window = Alive();
  if (!gtk_widget_get_visible(&window)) return;
  m_placement.Hidden(OuterRect());
  gtk_widget_hide(&window);
}

std::optional<FrameExtents> MainWindow::LiveExtents() const {
  if (m_handle == 0 || m_destroyed) return std::nullopt;
  return ReadFrameExtents(gtk_widget_get_display(m_window), Xid());
}

std::optional<GdkRectangle> MainWindow::LiveOuter() const {
  GdkWindow* gdkWindow = m_destroyed ? nullptr : gtk_widget_get_window(m_window);
  if (gdkWindow == nullptr || !gtk_widget_get_visible(m_window)) return std::nullopt;
  // The frame as _NET_FRAME_EXTENTS reports it, or the window manager's frame window.
  GdkRectangle outer{};
  gdk_window_get_frame_extents(gdkWindow, &outer);
  return outer;
}

FrameExtents MainWindow::Extents() {
  return m_placement.Frame(LiveExtents());
}

Box MainWindow::OuterRect() {
  std::optional<Point> unrealized;
  if (!m_destroyed && gtk_widget_get_window(m_window) == nullptr) {
    Point size;
    gtk_window_get_size(Window(), &size.x, &size.y);
    unrealized = size;
  }
  return m_placement.Outer(ToBox(LiveOuter()), unrealized, LiveExtents());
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
  if (m_placement.State() != WindowState::Normal)
    throw Failure("cannot move or size a minimized or maximized window");
  const Box outer{ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height)};
  if (const std::optional<PlaceStep> step = m_placement.PlaceAsked(outer, LiveExtents()))
    Carry(*step);
}

gboolean MainWindow::OnUnmaximizeTimeout(gpointer self) {
  auto& form = *static_cast<MainWindow*>(self);
  form.m_unmaximizeTimeout = 0;
  form.CarryAll(form.m_placement.RestoreTimedOut(g_get_monotonic_time()));
  return G_SOURCE_REMOVE;
}

void MainWindow::PlaceOuter(int x, int y, int width, int height, bool move, bool size) {
  Alive();
  Carry(m_placement.Place(Box{x, y, width, height}, move, size, LiveExtents()));
}

void MainWindow::Carry(const PlaceStep& step) {
  GtkWindow* window = GTK_WINDOW(&Alive());
  if (step.moveTo) gtk_window_move(window, step.moveTo->x, step.moveTo->y);
  if (step.clientSize) gtk_window_resize(window, step.clientSize->x, step.clientSize->y);
}

void MainWindow::CarryAll(const std::optional<PlaceStep>& step) {
  if (!m_placement.Restoring() && m_unmaximizeTimeout != 0) {
    g_source_remove(m_unmaximizeTimeout);
    m_unmaximizeTimeout = 0;
  }
  if (step && !m_destroyed) guarded([&] { Carry(*step); });
}

Rect MainWindow::ClientRectPixels() {
  Alive();
  if (m_placement.State() == WindowState::Minimized) return Rect{};
  int width = 0, height = 0;
  gtk_window_get_size(Window(), &width, &height);
  return Rect{0, 0, width, height};
}

void MainWindow::KeepAbove(bool above) {
  GtkWindow* window = GTK_WINDOW(&Alive());
  CancelDeferredDropAbove();
  if (!above &&
      !WindowManagerHabits::DropKeepAboveNow(m_activationAsked, gtk_window_is_active(window))) {
    m_dropAboveTimeout = g_timeout_add(WindowManagerHabits::kActivationWaitMs,
                                       &MainWindow::OnDropAboveTimeout, this);
    return;
  }
  gtk_window_set_keep_above(window, above);
  if (!above) RaiseOverPeers();
}

void MainWindow::RaiseOverPeers() {
  // Once it is no longer kept above, the window stays on top of the ordinary windows only if
  // the window manager stacks it there; ask, rather than trust the restack of keep-above.
  if (GdkWindow* gdkWindow = gtk_widget_get_window(m_window);
      gdkWindow != nullptr && gtk_widget_get_mapped(m_window))
    gdk_window_raise(gdkWindow);
}

void MainWindow::CancelDeferredDropAbove() {
  if (m_dropAboveTimeout != 0) g_source_remove(m_dropAboveTimeout);
  m_dropAboveTimeout = 0;
}

void MainWindow::DropAboveNow() {
  CancelDeferredDropAbove();
  if (m_destroyed) return;
  gtk_window_set_keep_above(Window(), FALSE);
  RaiseOverPeers();
}

gboolean MainWindow::OnDropAboveTimeout(gpointer self) {
  auto& form = *static_cast<MainWindow*>(self);
  form.m_dropAboveTimeout = 0;
  form.m_activationAsked = false;
  form.DropAboveNow();
  return G_SOURCE_REMOVE;
}

bool MainWindow::Activate() {
  GtkWidget& window = Alive();
  GdkWindow* gdkWindow = gtk_widget_get_window(&window);
  if (gdkWindow == nullptr || !gtk_widget_get_mapped(&window)) return false;
  // Focus-stealing prevention compares this with the user's last input: a fresh server time
  // is newer than any of it.
  gdk_window_focus(gdkWindow, gdk_x11_get_server_time(gdkWindow));
  m_activationAsked = !gtk_window_is_active(Window());
  return true;
}

bool MainWindow::FlashUrgency(bool invert) {
  GtkWindow* window = GTK_WINDOW(&Alive());
  const bool previous = m_urgent;
  m_urgent = invert ? !m_urgent : false;
  gtk_window_set_urgency_hint(window, m_urgent);
  return previous;
}

void MainWindow::DemandAttention() {
  GtkWindow* window = GTK_WINDOW(&Alive());
  if (gtk_window_is_active(window)) return;
  m_urgent = true;
  gtk_window_set_urgency_hint(window, TRUE);
}

void MainWindow::NoteGeometry() {
  if (m_destroyed) return;
  backend::ResizeNotice::Geometry now;
  gtk_window_get_size(Window(), &now.clientWidth, &now.clientHeight);
  now.state = m_placement.State();
  if (m_resize.Changed(now))
    m_relay.Raise([](platform::FormEvents& events) { events.Form_Resize(); });
}

void MainWindow::Unload() {
  if (m_destroyed) return;
  m_unload.Run(
      m_relay,
      [this] {
        // The window's menu goes with it, unchosen, or the program would wait for the user to
        // dismiss the menu of a window that is gone.
        if (m_openMenu != nullptr) gtk_menu_shell_cancel(GTK_MENU_SHELL(m_openMenu));
        gtk_widget_hide(m_window);
      },
      [this] { Destroy(); });
}

void MainWindow::Destroy() {
  if (!m_destroyed) gtk_widget_destroy(m_window);
}

void MainWindow::PopupMenu(platform::Menu& menu) {
  Alive();
  auto* items = dynamic_cast<backend::ItemMenu*>(&menu);
  if (items == nullptr) throw Failure("not a menu of this window");
  if (m_openMenu != nullptr) throw Failure("a popup menu is already open");

  struct Run {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    int chosen = -1;
  } run;
  GtkWidget* popup = gtk_menu_new();
  g_object_ref_sink(popup);
  for (int i = 0; i < static_cast<int>(items->Items().size()); ++i) {
    GtkWidget* item = gtk_menu_item_new_with_label(
        linuxdesk::ToUtf8(items->Items()[static_cast<std::size_t>(i)]).c_str());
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
  Point client;
  gtk_window_get_size(form.Window(), &client.x, &client.y);
  form.CarryAll(form.m_placement.Configured(client, form.LiveExtents(), ToBox(form.LiveOuter()),
                                            g_get_monotonic_time()));
  form.NoteGeometry();
  return FALSE;
}

gboolean MainWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto& form = *static_cast<MainWindow*>(self);
  const GdkWindowState now = event->new_window_state;
  // Hidden windows keep the state they had, as the form library reports it.
  const bool withdrawn = (now & GDK_WINDOW_STATE_WITHDRAWN) != 0;
  form.CarryAll(form.m_placement.StateReported(withdrawn, (now & GDK_WINDOW_STATE_ICONIFIED) != 0,
                                               (now & GDK_WINDOW_STATE_MAXIMIZED) != 0,
                                               g_get_monotonic_time()));
  if (withdrawn) return FALSE;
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
    form.m_activationAsked = false;
    if (form.m_dropAboveTimeout != 0) form.DropAboveNow();
  }
  const WParam minimized = form.m_placement.State() == WindowState::Minimized ? 1 : 0;
  form.m_procedures.Deliver(form.m_handle, WM_ACTIVATE, kind | (minimized << 16), 0);
}

void MainWindow::OnDestroy(GtkWidget*, gpointer self) {
  auto& form = *static_cast<MainWindow*>(self);
  form.m_destroyed = true;
  form.m_unload.Ended();
  if (form.m_handle != 0) form.m_procedures.RemoveWindow(form.m_handle);
  if (form.m_onDestroyed) guarded(form.m_onDestroyed);
}

}  // namespace corvane::linuxwin
