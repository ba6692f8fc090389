#include "support/DeskTestSupport.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <glib/gstdio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/TiedChild.h"

namespace corvane::linuxdesk::testing {

bool HasDisplay() {
  return gdk_display_get_default() != nullptr;
}

bool HasXEmbedTray() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
  return XGetSelectionOwner(x, XInternAtom(x, name.c_str(), False)) != None;
}

bool HasSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0') return false;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  g_object_unref(bus);
  return true;
}

bool NameHasOwner(const char* name) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
      nullptr);
  gboolean owned = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  g_object_unref(bus);
  return owned;
}

bool HasProgram(const char* name) {
  gchar* path = g_find_program_in_path(name);
  const bool found = path != nullptr;
  g_free(path);
  return found;
}

bool SpinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void SpinFor(std::chrono::milliseconds duration) {
  SpinUntil([] { return false; }, duration);
}

Child::Child(const std::vector<std::string>& argv, bool quiet) {
  const auto flags = quiet ? static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE |
                                                           G_SUBPROCESS_FLAGS_STDERR_SILENCE)
                           : G_SUBPROCESS_FLAGS_NONE;
  m_process = StartTiedChild(argv, flags);
}

Child::~Child() {
  if (m_process == nullptr) return;
  g_subprocess_send_signal(m_process, SIGTERM);
  if (Wait(std::chrono::seconds(3)) < 0) {
    g_subprocess_force_exit(m_process);
    g_subprocess_wait(m_process, nullptr, nullptr);
  }
  g_object_unref(m_process);
}

int Child::Wait(std::chrono::milliseconds timeout) {
  if (m_process == nullptr) return -1;
  bool ended = false;
  g_subprocess_wait_async(
      m_process, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer flag) {
        g_subprocess_wait_finish(G_SUBPROCESS(source), result, nullptr);
        *static_cast<bool*>(flag) = true;
      },
      &ended);
  // The callback holds a pointer to `ended`: spin until it ran, even after the timeout.
  const bool inTime = SpinUntil([&] { return ended; }, timeout);
  if (!inTime) {
    g_subprocess_force_exit(m_process);
    SpinUntil([&] { return ended; }, std::chrono::seconds(5));
    return -1;
  }
  return g_subprocess_get_if_exited(m_process) ? g_subprocess_get_exit_status(m_process) : -1;
}

namespace {

struct ToolRun {
  int status = -1;
  std::string output;
};

ToolRun Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  GSubprocess* process = StartTiedChild(argv, G_SUBPROCESS_FLAGS_STDOUT_PIPE);
  ToolRun run;
  if (process == nullptr) return run;
  struct State {
    bool done = false;
    GBytes* out = nullptr;
  } state;
  g_subprocess_communicate_async(
      process, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* s = static_cast<State*>(data);
        g_subprocess_communicate_finish(G_SUBPROCESS(source), result, &s->out, nullptr, nullptr);
        s->done = true;
      },
      &state);
  if (!SpinUntil([&] { return state.done; }, timeout)) {
    g_subprocess_force_exit(process);
    SpinUntil([&] { return state.done; }, std::chrono::seconds(5));
  } else {
    g_subprocess_wait(process, nullptr, nullptr);
    if (g_subprocess_get_if_exited(process)) run.status = g_subprocess_get_exit_status(process);
  }
  if (state.out != nullptr) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(state.out, &size));
    run.output.assign(data, size);
    g_bytes_unref(state.out);
  }
  g_object_unref(process);
  return run;
}

}  // namespace

int RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  return Run(argv, timeout).status;
}

std::string ToolOutput(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  return Run(argv, timeout).output;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string MakeTempDir() {
  gchar* dir = g_dir_make_tmp("corvane-desk-XXXXXX", nullptr);
  std::string path = dir != nullptr ? dir : "";
  g_free(dir);
  return path;
}

void RemoveTree(const std::string& path) {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

}  // namespace corvane::linuxdesk::testing
