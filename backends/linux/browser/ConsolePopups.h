#pragma once

// The shell's pop-ups: a window the console's own script opens (a sign-in page that posts its
// token back, a chat popped out) is a second top-level window of the shell holding a view
// related to the console's, so `window.opener`, `postMessage` and `window.close()` work. The
// core's new-window rule says which requests become one; the rest go to the default program or
// are refused. A pop-up never commands the shell, gets no permission of its own, and closes
// with the console's view.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstddef>
#include <list>

#include "browser/ConsoleFeatures.h"

namespace corvane::linuxwin {

class ConsolePopups {
 public:
  ConsolePopups(WebKitWebView* console, ConsoleFeatures& features);
  ~ConsolePopups();
  ConsolePopups(const ConsolePopups&) = delete;
  ConsolePopups& operator=(const ConsolePopups&) = delete;

  // The engine's `create` for the console's view, once the before-navigate event let the
  // request go ahead: the new view, or nullptr when it went elsewhere or was refused.
  GtkWidget* Open(WebKitNavigationAction* action);
  std::size_t Count() const { return m_popups.size(); }
  bool Holds(const WebKitWebView* view) const;

 private:
  struct Popup {
    ConsolePopups* owner;
    WebKitWebView* view;          // a reference of our own
    GtkWidget* window = nullptr;  // once the engine says it is ready to show
  };

  // What is not a pop-up; `fromPopup` when a pop-up asked.
  GtkWidget* Decide(WebKitNavigationAction* action, bool fromPopup);
  Popup& NewPopup();
  void Close(Popup& popup);
  void Forget(Popup& popup);
  void CloseAll();

  static void OnReadyToShow(WebKitWebView* view, gpointer popup);
  static void OnClose(WebKitWebView* view, gpointer popup);
  static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer popup);
  static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer popup);
  static gboolean OnPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer);
  static gboolean OnShowNotification(WebKitWebView*, WebKitNotification* notification,
                                     gpointer popup);
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                WebKitHitTestResult*, gpointer);
  static void OnWindowDestroyed(GtkWidget* window, gpointer popup);

  WebKitWebView* m_console;
  ConsoleFeatures& m_features;
  std::list<Popup> m_popups;  // stable addresses: each is the data of its signals
};

}  // namespace corvane::linuxwin
