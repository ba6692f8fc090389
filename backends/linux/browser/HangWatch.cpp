#include "browser/HangWatch.h"

#include <string>
#include <utility>

#include "base/Log.h"
#include "resources/StringTable.h"
#include "session/Utf8.h"

namespace corvane::linuxwin {
namespace {

enum BarResponse { kWait = 1, kReload = 2 };

// A world of the shell's own: the page neither sees the question nor can answer it for itself.
constexpr const char* kProbeWorld = "corvane-liveness";

std::string Text(std::uint16_t language, std::int32_t id) {
  return linuxdesk::ToUtf8(resources::LoadString(language, id));
}

}  // namespace

struct HangWatch::Probe {
  HangWatch* watch;  // null once the watch no longer waits for it
};

HangWatch::HangWatch(WebKitWebView* view, std::function<void()> restart)
    : m_view(view), m_restart(std::move(restart)) {
  g_signal_connect(m_view, "notify::is-web-process-responsive",
                   G_CALLBACK(&HangWatch::OnResponsiveChanged), this);
  g_signal_connect(m_view, "script-dialog", G_CALLBACK(&HangWatch::OnScriptDialog), this);
  g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(&HangWatch::OnTerminated), this);
  g_signal_connect(m_view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                     // The process took up the reload: it answers.
                     if (event == WEBKIT_LOAD_STARTED)
                       static_cast<HangWatch*>(self)->m_reloadPending = false;
                   }),
                   this);
  g_signal_connect(m_view, "size-allocate",
                   G_CALLBACK(+[](GtkWidget*, GdkRectangle*, gpointer self) {
                     static_cast<HangWatch*>(self)->PlaceBar();
                   }),
                   this);
  m_probeTimer = g_timeout_add_seconds(
      static_cast<guint>(kHangProbeEvery.count()),
      +[](gpointer self) -> gboolean {
        auto& watch = *static_cast<HangWatch*>(self);
        if (!watch.m_probe && !watch.m_answeredSinceProbeTime) watch.SendProbe();
        watch.m_answeredSinceProbeTime = false;
        watch.Decide();
        return G_SOURCE_CONTINUE;
      },
      this);
}

HangWatch::~HangWatch() {
  g_source_remove(m_probeTimer);
  StopNoticeTimer();
  if (m_probe) m_probe->watch = nullptr;
  g_signal_handlers_disconnect_by_data(m_view, this);
  if (m_window) {
    g_signal_handlers_disconnect_by_data(m_window, this);
    g_object_remove_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
  }
  if (m_bar) {
    g_signal_handlers_disconnect_by_data(gtk_bin_get_child(GTK_BIN(m_bar)), this);
    g_object_remove_weak_pointer(G_OBJECT(m_bar), reinterpret_cast<gpointer*>(&m_bar));
  }
  if (m_layout)
    g_object_remove_weak_pointer(G_OBJECT(m_layout), reinterpret_cast<gpointer*>(&m_layout));
}

void HangWatch::WatchWindow(GtkWidget* window) {
  m_window = window;
  // The window is destroyed when it unloads, which may be before this object goes.
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&m_window));
  g_signal_connect(window, "map", G_CALLBACK(&HangWatch::OnWindowMapped), this);
  g_signal_connect(window, "unmap", G_CALLBACK(&HangWatch::OnWindowMapped), this);
}

ReloadWay HangWatch::WayToReload() const {
  return ReloadWayFor(Unanswered(), webkit_web_view_get_is_web_process_responsive(m_view));
}

void HangWatch::ReloadAsked() {
  m_reloadPending = true;
  m_reloadAsked = HangClock::now();
}

HangClock::duration HangWatch::Unanswered() const {
  const HangClock::time_point now = HangClock::now();
  return UnansweredFor(m_engineSince ? now - *m_engineSince : HangClock::duration::zero(),
                       m_probe ? now - m_probeSent : HangClock::duration::zero(), m_dialogOpen);
}

bool HangWatch::WindowShown() const {
  return m_window != nullptr && gtk_widget_get_mapped(m_window);
}

void HangWatch::SendProbe() {
  m_probe = new Probe{this};
  ++m_probesSent;
  m_probeSent = HangClock::now();
  webkit_web_view_evaluate_javascript(m_view, "0", -1, kProbeWorld, nullptr, nullptr,
                                      &HangWatch::OnProbeDone, m_probe);
}

void HangWatch::OnProbeDone(GObject* view, GAsyncResult* result, gpointer data) {
  Probe* probe = static_cast<Probe*>(data);
  // Any outcome, an error too, came from a process that answers.
  if (JSCValue* value =
          webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr))
    g_object_unref(value);
  HangWatch* watch = probe->watch;
  delete probe;
  if (watch == nullptr) return;
  watch->m_probe = nullptr;
  watch->Answered(watch->m_probeSent);
}

void HangWatch::ScriptAnswered(HangClock::time_point sent) {
  m_answeredSinceProbeTime = true;
  Answered(sent);
}

void HangWatch::Answered(HangClock::time_point sent) {
  m_dialogOpen = false;  // a page that answers has closed its dialog
  if (sent > m_reloadAsked) m_reloadPending = false;
  if (!m_engineSince) EndPeriod();
  Decide();
}

void HangWatch::EndPeriod() {
  if (m_warned) log::Info("browser.hang.over", "the console page answers again");
  m_waitChosen = false;
  m_warned = false;
  StopNoticeTimer();
}

void HangWatch::Decide() {
  if (m_reloadPending && WayToReload() == ReloadWay::NewWebProcess) {
    // The agent asked for a reload that the page never took up.
    m_reloadPending = false;
    log::Info("browser.hang.pending", "a reload asked of a console page that then did not answer");
    return m_restart();
  }
  const HangClock::duration unanswered = Unanswered();
  const HangVerdict verdict = DecideHang({unanswered, WindowShown(), m_waitChosen, m_warned});
  if (verdict.warn) {
    m_warned = true;
    log::Warning("browser.hang", "the console page has not answered for " +
                                     std::to_string(kHangNoticeAfter.count()) +
                                     " s; the shell offers to reload it");
  }
  ShowBar(verdict.showBar);
  // Said on time, not at the next question.
  if (unanswered > HangClock::duration::zero() && unanswered < kHangNoticeAfter &&
      m_noticeTimer == 0) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(kHangNoticeAfter - unanswered);
    m_noticeTimer = g_timeout_add(
        static_cast<guint>(left.count()),
        +[](gpointer self) -> gboolean {
          auto& watch = *static_cast<HangWatch*>(self);
          watch.m_noticeTimer = 0;
          watch.Decide();
          return G_SOURCE_REMOVE;
        },
        this);
  }
}

void HangWatch::ShowBar(bool shown) {
  if (!shown) {
    if (m_bar) gtk_widget_hide(m_bar);
    return;
  }
  if (!m_bar && !MakeBar()) return;
  PlaceBar();
  gtk_widget_show_all(m_bar);
  // Above the view's own window, which came first.
  if (GdkWindow* window = gtk_widget_get_window(m_bar)) gdk_window_raise(window);
}

bool HangWatch::MakeBar() {
  GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(m_view));
  if (!GTK_IS_LAYOUT(parent)) {
    log::Debug("browser.hang", "the view is not in a layout; no bar is shown");
    return false;
  }
  GtkWidget* bar = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_WARNING);
  GtkWidget* label = gtk_label_new(Text(m_language, resources::kShellBarNotResponding).c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
  for (auto [id, response] : {std::pair{resources::kShellBarWait, kWait},
                              std::pair{resources::kShellBarReload, kReload}}) {
    GtkWidget* button =
        gtk_info_bar_add_button(GTK_INFO_BAR(bar), Text(m_language, id).c_str(), response);
    // Each as wide as its own text, so that both fit a narrow window.
    gtk_button_box_set_child_non_homogeneous(GTK_BUTTON_BOX(gtk_widget_get_parent(button)), button,
                                             TRUE);
  }
  g_signal_connect(bar, "response", G_CALLBACK(&HangWatch::OnBarResponse), this);

  // A window of its own: the view draws into its own window, which would cover a bar without.
  m_bar = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(m_bar), TRUE);
  gtk_container_add(GTK_CONTAINER(m_bar), bar);
  m_layout = parent;
  g_object_add_weak_pointer(G_OBJECT(m_layout), reinterpret_cast<gpointer*>(&m_layout));
  g_object_add_weak_pointer(G_OBJECT(m_bar), reinterpret_cast<gpointer*>(&m_bar));
  gtk_layout_put(GTK_LAYOUT(parent), m_bar, 0, 0);
  return true;
}

void HangWatch::PlaceBar() {
  if (!m_bar || !m_layout) return;
  gint x = 0, y = 0, barX = 0, barY = 0;
  gtk_container_child_get(GTK_CONTAINER(m_layout), GTK_WIDGET(m_view), "x", &x, "y", &y, nullptr);
  gtk_container_child_get(GTK_CONTAINER(m_layout), m_bar, "x", &barX, "y", &barY, nullptr);
  if (barX != x || barY != y) gtk_layout_move(GTK_LAYOUT(m_layout), m_bar, x, y);
  const int width = gtk_widget_get_allocated_width(GTK_WIDGET(m_view));
  if (width <= 1) return;
  gint wanted = 0;
  gtk_widget_get_size_request(m_bar, &wanted, nullptr);
  if (wanted != width) gtk_widget_set_size_request(m_bar, width, -1);
  // Text and buttons side by side where they fit, the buttons under the text where not. The
  // bar's own box holds a revealer; the box inside it holds both. Measured part by part, so
  // that choosing never flips the layout back and forth between allocations.
  GtkInfoBar* bar = GTK_INFO_BAR(gtk_bin_get_child(GTK_BIN(m_bar)));
  GtkWidget* actions = gtk_info_bar_get_action_area(bar);
  gint text = 0, buttons = 0;
  gtk_widget_get_preferred_width(gtk_info_bar_get_content_area(bar), nullptr, &text);
  gtk_widget_get_preferred_width(actions, nullptr, &buttons);
  constexpr int kSpacingAndBorders = 32;
  const GtkOrientation orientation = text + buttons + kSpacingAndBorders > width
                                         ? GTK_ORIENTATION_VERTICAL
                                         : GTK_ORIENTATION_HORIZONTAL;
  GtkOrientable* inner = GTK_ORIENTABLE(gtk_widget_get_parent(actions));
  if (gtk_orientable_get_orientation(inner) != orientation)
    gtk_orientable_set_orientation(inner, orientation);
}

void HangWatch::StopNoticeTimer() {
  if (m_noticeTimer) g_source_remove(m_noticeTimer);
  m_noticeTimer = 0;
}

void HangWatch::OnResponsiveChanged(GObject*, GParamSpec*, gpointer self) {
  auto& watch = *static_cast<HangWatch*>(self);
  if (webkit_web_view_get_is_web_process_responsive(watch.m_view)) {
    watch.m_engineSince.reset();
    if (!watch.m_probe) watch.EndPeriod();
  } else {
    log::Debug("browser.hang.engine", "the engine reports that the console page does not answer");
    watch.m_engineSince = HangClock::now();
  }
  watch.Decide();
}

gboolean HangWatch::OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer self) {
  // An alert or a confirmation holds the page until the agent closes it.
  static_cast<HangWatch*>(self)->m_dialogOpen = true;
  return FALSE;
}

void HangWatch::OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  // The next process starts afresh; a question to this one never comes back.
  auto& watch = *static_cast<HangWatch*>(self);
  if (watch.m_probe) watch.m_probe->watch = nullptr;
  watch.m_probe = nullptr;
  watch.m_engineSince.reset();
  watch.m_dialogOpen = false;
  watch.m_reloadPending = false;
  watch.EndPeriod();
  watch.ShowBar(false);
}

void HangWatch::OnWindowMapped(GtkWidget*, gpointer self) {
  static_cast<HangWatch*>(self)->Decide();
}

void HangWatch::OnBarResponse(GtkInfoBar*, gint response, gpointer self) {
  auto& watch = *static_cast<HangWatch*>(self);
  if (response == kWait) {
    log::Info("browser.hang.wait", "the agent chose to wait for the console page");
    watch.m_waitChosen = true;
    watch.ShowBar(false);
  } else if (response == kReload) {
    log::Info("browser.hang.reload",
              "the agent chose to reload the console page that does not answer");
    watch.ShowBar(false);
    watch.m_restart();
  }
}

}  // namespace corvane::linuxwin
