#include "support/TiedChild.h"

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace corvane::linuxdesk::testing {
namespace {

// Runs in the child between fork and exec: async-signal-safe calls only.
void DieWithParent(gpointer parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent that died before the line above sends nothing: the child was orphaned already.
  if (getppid() != static_cast<pid_t>(GPOINTER_TO_INT(parent))) _exit(127);
}

}  // namespace

GSubprocess* StartTiedChild(const std::vector<std::string>& argv, GSubprocessFlags flags) {
  if (syscall(SYS_gettid) != getpid()) {
    std::fprintf(stderr, "StartTiedChild: %s started off the main thread\n",
                 argv.empty() ? "" : argv[0].c_str());
    return nullptr;
  }
  std::vector<const gchar*> args;
  for (const auto& a : argv) args.push_back(a.c_str());
  args.push_back(nullptr);
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(flags);
  g_subprocess_launcher_set_child_setup(launcher, DieWithParent, GINT_TO_POINTER(getpid()),
                                        nullptr);
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, args.data(), nullptr);
  g_object_unref(launcher);
  return process;
}

}  // namespace corvane::linuxdesk::testing
