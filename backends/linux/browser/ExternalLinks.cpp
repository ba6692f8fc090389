#include "browser/ExternalLinks.h"

#include <gio/gio.h>

#include "base/Log.h"
#include "bridge/NewWindowPolicy.h"
#include "browser/EngineSandbox.h"
#include "session/Utf8.h"

namespace corvane::linuxwin {
namespace {

std::string SchemeOf(const std::string& address) {
  g_autofree char* scheme = g_uri_parse_scheme(address.c_str());
  return scheme ? scheme : "(none)";
}

}  // namespace

void OpenInDefaultProgram(const std::string& address) {
  if (!bridge::OpensInDefaultProgram(linuxdesk::FromUtf8(address))) {
    log::Warning("browser.new-window", "a page asked for a new window with the scheme \"" +
                                           SchemeOf(address) +
                                           "\"; only http, https and mailto addresses are opened");
    return;
  }
  // The agent's browser gets the user's environment, not what the shell chose for its engine.
  g_autoptr(GAppLaunchContext) context = g_app_launch_context_new();
  for (const std::string& name : EngineOnlyVariables())
    g_app_launch_context_unsetenv(context, name.c_str());
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri(address.c_str(), context, &error)) {
    log::Error("browser.default-program",
               "no default program opened a " + SchemeOf(address) +
                   " address from the console: " + (error ? error->message : "unknown error"));
  } else {
    log::Debug("browser.default-program",
               "a " + SchemeOf(address) + " address went to the default program");
  }
}

}  // namespace corvane::linuxwin
