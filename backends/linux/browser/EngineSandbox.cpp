#include "browser/EngineSandbox.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace corvane::linuxwin {
namespace {

// The engine runs these exact programs, not whatever the search path finds.
constexpr const char* kBubblewrap = "/usr/bin/bwrap";
constexpr const char* kDbusProxy = "/usr/bin/xdg-dbus-proxy";

constexpr const char* kPowerProfileMonitor = "GIO_USE_POWER_PROFILE_MONITOR";

std::vector<std::string> g_engineOnly;

// Why the sandboxed web process could not open the display, or empty. The engine ends the whole
// program when its web process cannot (seen when another X server on the machine had removed
// this display's socket file, leaving only the abstract socket).
std::string DisplayUnreachableReason() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return {};
  const std::optional<std::string> path = DisplaySocketPath(display);
  if (!path) return std::string("the display ") + display + " is not a local one";
  struct stat info {};
  if (stat(path->c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
    return "the display's socket " + *path + " is missing";
  return {};
}

}  // namespace

std::optional<std::string> DisplaySocketPath(std::string_view display) {
  if (display.substr(0, 5) == "unix:") display.remove_prefix(4);
  if (display.substr(0, 1) != ":") return std::nullopt;  // a host before the colon
  display.remove_prefix(1);
  const std::string_view number = display.substr(0, display.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  return "/tmp/.X11-unix/X" + std::string(number);
}

std::string SandboxUnavailableReason() {
  if (access(kBubblewrap, X_OK) != 0) return std::string(kBubblewrap) + " is missing";
  if (access(kDbusProxy, X_OK) != 0) return std::string(kDbusProxy) + " is missing";
  if (std::string reason = DisplayUnreachableReason(); !reason.empty()) return reason;
  // The namespaces the engine asks for; a container or a kernel setting may forbid them.
  const char* argv[] = {
      kBubblewrap, "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/", "--proc", "/proc",
      "--dev",     "/dev",          "/bin/true",         nullptr};
  g_autofree gchar* errors = nullptr;
  gint status = 0;
  g_autoptr(GError) error = nullptr;
  const gboolean ran =
      g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                   nullptr, nullptr, &errors, &status, &error);
  std::string reason;
  if (!ran) {
    reason = std::string("bubblewrap did not run: ") + error->message;
  } else if (!g_spawn_check_wait_status(status, nullptr)) {
    reason = std::string("bubblewrap cannot make namespaces here: ") +
             (errors != nullptr ? g_strchomp(errors) : "");
  }
  return reason;
}

void LetWebProcessesOutliveTheSessionBus() {
  // The sandbox gives the web process a /.flatpak-info, so GIO there takes itself for a Flatpak
  // app and watches the power-saver mode (the engine asks, to slow pages down) through the
  // desktop portal. That keeps GIO's shared session-bus connection open, and GIO ends its
  // process with SIGTERM when that connection closes: the bus going away ended the web process
  // and lost the console page. GIO's D-Bus monitor asks the power-profiles daemon on the system
  // bus instead, which the sandbox does not reach: the page then never hears of power-saver
  // mode. Outside a sandbox GIO picks that monitor anyway, so the shell itself loses nothing.
  if (std::getenv(kPowerProfileMonitor) != nullptr) return;
  setenv(kPowerProfileMonitor, "dbus", 1);
  g_engineOnly.emplace_back(kPowerProfileMonitor);
}

const std::vector<std::string>& EngineOnlyVariables() {
  return g_engineOnly;
}

}  // namespace corvane::linuxwin
