#pragma once

// One shell per desktop session. The first start owns a name on the session bus, one name per
// X display; a later start on the same display asks that shell to bring its window to the
// front and ends before it builds a window, a tray icon or a keyboard observer. A start with
// "--popup" or "--capture-key" hands that shell a hot-key chord instead, for desktops that keep
// the keys from every observer and run a command bound to them.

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

  // What a handed-over chord runs: its id, "popup" or "capture", and the activation token the
  // desktop gave the start that handed it over ("" for none). Empty refuses the request.
  using HotKey = std::function<void(std::string_view chord, const std::string& token)>;
  void SetOnHotKey(HotKey hotKey) { m_hotKey = std::move(hotKey); }

  // Hands the chord `chord` ("popup" or "capture") to the shell that runs on `displayName`,
  // claiming no name; the exit status of the start that asked: 0 once that shell took it, 1
  // with one line on stderr when no shell runs there or it did not take it.
  static int HandOverChord(std::string_view displayName, std::string_view chord,
                           std::string_view token);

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
  HotKey m_hotKey;
};

}  // namespace corvane::linuxwin
