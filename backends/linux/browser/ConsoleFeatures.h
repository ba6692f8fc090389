#pragma once

// The console's own web features, decided by the core's permission rule: its notifications go
// to the desktop's notification service and a click on one brings the shell to the front; its
// sounds play without the agent having touched the page; the context menu keeps the agent in
// the console; the agent's typing is spell-checked in the session's language. What any other
// origin asks for is refused.

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/PermissionPolicy.h"
#include "browser/ConsoleNotifications.h"

namespace corvane::linuxwin {

class ConsoleFeatures {
 public:
  // What the view is created with: autoplay allowed, with sound. The view shows only the
  // console (see OnLoadChanged for a document of another origin).
  static WebKitWebsitePolicies* NewWebsitePolicies();

  ConsoleFeatures(WebKitWebView* view, WebKitWebContext* context);
  ~ConsoleFeatures();
  ConsoleFeatures(const ConsoleFeatures&) = delete;
  ConsoleFeatures& operator=(const ConsoleFeatures&) = delete;

  // The console's origins; before the first page loads.
  void TrustOrigins(std::vector<std::u16string> origins);
  // Spell checking in the languages of this messages locale text ("de_DE.UTF-8"), from the
  // agent's first click or key in a console view on: the engine loads every dictionary at
  // once, which blocks the main thread for about 50 ms and keeps about 8 MB, and the console's
  // start should wait for neither.
  void CheckSpellingFor(const std::string& localeText);
  // The agent clicked or typed in a view of the console (its own or a pop-up's): the spell
  // checker starts, once. Before the engine sees the event, so the first word is checked.
  void StartSpelling();
  // What a click on one of the console's notifications does besides telling the page.
  void SetOnNotificationClicked(std::function<void()> bringToFront) {
    m_notifications->SetOnClicked(std::move(bringToFront));
  }
  // Whose pages the rule trusts, and the rule itself, for the pop-ups and downloads.
  const std::vector<std::u16string>& Origins() const { return m_rule.Origins(); }
  bool Decide(bridge::Permission permission, std::u16string_view requester) {
    return m_rule.Decide(permission, requester);
  }
  ConsoleNotifications& Notifications() { return *m_notifications; }
  // Allows or denies what a page in `view` asks for (the console's view, or a pop-up's).
  void Answer(WebKitWebView* view, WebKitPermissionRequest* request);

 private:
  bool Allows(bridge::Permission permission);

  static gboolean OnPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request,
                                      gpointer self);
  static gboolean OnQueryPermissionState(WebKitWebView*, WebKitPermissionStateQuery* query,
                                         gpointer self);
  static gboolean OnShowNotification(WebKitWebView*, WebKitNotification* notification,
                                     gpointer self);
  static void OnInitializeNotificationPermissions(WebKitWebContext* context, gpointer self);
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                WebKitHitTestResult*, gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean OnInput(GtkWidget*, GdkEvent*, gpointer self);

  WebKitWebView* m_view;
  WebKitWebContext* m_context;
  bridge::PermissionRule m_rule;
  std::unique_ptr<ConsoleNotifications> m_notifications;
  std::vector<std::string> m_spellingLanguages;  // until the spell checker starts
  bool m_spellingStarted = false;
};

}  // namespace corvane::linuxwin
