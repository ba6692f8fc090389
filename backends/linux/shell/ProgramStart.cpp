#include "shell/ProgramStart.h"

#include <glib.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/Log.h"

extern char** environ;

namespace corvane::linuxdesk {
namespace {

std::intptr_t ShellExecuteError(int error) {
  switch (error) {
    case ENOENT:
      return 2;  // ERROR_FILE_NOT_FOUND
    case ENOTDIR:
      return 3;  // ERROR_PATH_NOT_FOUND
    case EACCES:
    case EPERM:
      return 5;  // SE_ERR_ACCESSDENIED
    case ENOMEM:
      return 8;  // SE_ERR_OOM
    default:
      return 0;
  }
}

void Reaped(GPid pid, gint, gpointer) {
  g_spawn_close_pid(pid);
}

}  // namespace

std::intptr_t StartProgram(const std::string& file, const std::string& parameters,
                           const std::string& directory) {
  if (file.empty()) {
    log::Error("program.start", "cannot start a program without a name");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return 8;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return 8;
  }
  int error = 0;
  if (!directory.empty()) error = posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // The child starts with default signal handling and an empty mask, whatever GLib and the
  // toolkit set up in this process.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &none);
  if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &all);
  if (error == 0)
    error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  if (error == 0) {
    char* argv[] = {const_cast<char*>(file.c_str()), const_cast<char*>(parameters.c_str()),
                    nullptr};
    error = posix_spawn(&pid, file.c_str(), &actions, &attributes, argv, environ);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    // The page learns nothing of a failed start; an administrator needs to. The parameters
    // are left out: they carry the access code.
    log::Error("program.start", "cannot start " + file + ": " + std::strerror(error));
    return ShellExecuteError(error);
  }
  log::Debug("program.start", "started " + file);
  g_child_watch_add(pid, &Reaped, nullptr);
  return 42;
}

}  // namespace corvane::linuxdesk
