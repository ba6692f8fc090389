#include "EngineSandbox.h"

#include <glib.h>
#include <unistd.h>

namespace corvane::linuxwin {
namespace {

// The engine runs these exact programs, not whatever the search path finds.
constexpr const char* kBubblewrap = "/usr/bin/bwrap";
constexpr const char* kDbusProxy = "/usr/bin/xdg-dbus-proxy";

}  // namespace

std::string SandboxUnavailableReason() {
  if (access(kBubblewrap, X_OK) != 0) return std::string(kBubblewrap) + " is missing";
  if (access(kDbusProxy, X_OK) != 0) return std::string(kDbusProxy) + " is missing";
  // The namespaces the engine asks for; a container or a kernel setting may forbid them.
  const char* argv[] = {
      kBubblewrap, "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/", "--proc", "/proc",
      "--dev",     "/dev",          "/bin/true",         nullptr};
  gchar* errors = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const gboolean ran =
      g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                   nullptr, nullptr, &errors, &status, &error);
  std::string reason;
  if (!ran) {
    reason = std::string("bubblewrap did not run: ") + error->message;
    g_error_free(error);
  } else if (!g_spawn_check_wait_status(status, nullptr)) {
    reason = std::string("bubblewrap cannot make namespaces here: ") +
             g_strchomp(errors != nullptr ? errors : g_strdup(""));
  }
  g_free(errors);
  return reason;
}

}  // namespace corvane::linuxwin
