#pragma once

// One shell per desktop session. The first start owns a name on the session bus, one name per
// X display; a later start on the same display asks that shell to bring its window to the
// front and ends before it builds a window, a tray icon or a keyboard observer.

#include <gio/gio.h>

#include <functional>
#include <string>
#include <string_view>

namespace corvane::linuxwin {

class SingleInstance {
 public:
  // Claims the name of `displayName` (as GDK names the display). Blocks until the bus answers.
  explicit SingleInstance(std::string_view displayName);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another shell runs on this display: this process then ends with ExitStatus(),
  // having said so in one line on stderr.
  bool ShouldRun() const { return m_outcome == Outcome::First || m_outcome == Outcome::NoBus; }
  int ExitStatus() const { return m_outcome == Outcome::HandedOver ? 0 : 1; }

  // What a later start's request runs: bringing the window up. Empty refuses the request.
  void SetOnActivate(std::function<void()> activate) { m_activate = std::move(activate); }

  // The bus name for a display, "org.corvane.Shell.display" and the display's text, in which
  // each character that a name element cannot hold becomes "_" (":0" gives "...display_0").
  static std::string BusName(std::string_view displayName);

 private:
  enum class Outcome { First, NoBus, HandedOver, NoAnswer };
  static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                           gpointer self);

  Outcome m_outcome = Outcome::NoBus;
  GDBusConnection* m_bus = nullptr;
  guint m_objectId = 0;
  std::function<void()> m_activate;
};

}  // namespace corvane::linuxwin
