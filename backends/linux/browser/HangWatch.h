#pragma once

// Watches whether the console's page answers: the engine's own report, and a trivial script in
// a world of the shell's own every few seconds unless another script of the shell's came back
// meanwhile (the idle report does every 2 s). When the page has not answered for a while and
// the window is on screen, a bar above the page says so and offers "Wait" and "Reload the
// console"; the log says so once per hang. The bar goes by itself when the page answers again.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "browser/HangRules.h"

namespace corvane::linuxwin {

class HangWatch {
 public:
  // `restart` ends the web process and has the console loaded in a new one.
  HangWatch(WebKitWebView* view, std::function<void()> restart);
  ~HangWatch();
  HangWatch(const HangWatch&) = delete;
  HangWatch& operator=(const HangWatch&) = delete;

  void SetLanguage(std::uint16_t language) { m_language = language; }
  // The window whose being shown or hidden counts.
  void WatchWindow(GtkWidget* window);
  // What a reload key does now.
  ReloadWay WayToReload() const;
  // An ordinary reload was asked: if the page turns out not to answer before it takes it up,
  // the reload is done in a new web process.
  void ReloadAsked();
  // One of the shell's scripts, sent at `sent`, came back from the page: it answers, and the
  // next probe is spared.
  void ScriptAnswered(HangClock::time_point sent);
  int ProbesSent() const { return m_probesSent; }

 private:
  struct Probe;  // one question to the page; outlives this object when it never comes back

  HangClock::duration Unanswered() const;
  void SendProbe();
  void Answered(HangClock::time_point sent);
  void EndPeriod();
  void Decide();
  void ShowBar(bool shown);
  bool MakeBar();
  void PlaceBar();
  bool WindowShown() const;
  void StopNoticeTimer();

  static void OnProbeDone(GObject* view, GAsyncResult* result, gpointer probe);
  static void OnResponsiveChanged(GObject*, GParamSpec*, gpointer self);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer self);
  static void OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static void OnWindowMapped(GtkWidget*, gpointer self);
  static void OnBarResponse(GtkInfoBar*, gint response, gpointer self);

  WebKitWebView* m_view;
  std::function<void()> m_restart;
  GtkWidget* m_window = nullptr;
  std::uint16_t m_language = 1033;
  std::optional<HangClock::time_point> m_engineSince;  // the engine says it does not answer
  Probe* m_probe = nullptr;                            // the question waiting, if any
  HangClock::time_point m_probeSent;
  int m_probesSent = 0;
  bool m_answeredSinceProbeTime = false;  // by another script, since the probe timer last ran
  bool m_reloadPending = false;
  HangClock::time_point m_reloadAsked;
  bool m_dialogOpen = false;  // the page waits for the agent to close one of its dialogs
  bool m_waitChosen = false;  // in this period
  bool m_warned = false;      // in this period
  guint m_probeTimer = 0;
  guint m_noticeTimer = 0;
  GtkWidget* m_bar = nullptr;     // an event box of its own window, so it lies above the view
  GtkWidget* m_layout = nullptr;  // the view's parent, which holds the bar too
};

}  // namespace corvane::linuxwin
