#pragma once

// One shell per desktop session: a named mutex in the session's namespace marks the first
// start. A later start finds the running shell's window by its class and has it come to the
// front as a tray click does, then ends before it builds anything.

#include "Win32.h"

namespace corvane::win32 {

class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another shell runs in this session: this process then ends with ExitStatus(),
  // having said so in one line on stderr.
  bool ShouldRun() const { return m_outcome == Outcome::First; }
  int ExitStatus() const { return m_outcome == Outcome::HandedOver ? 0 : 1; }

 private:
  enum class Outcome { First, HandedOver, NoWindow };
  Outcome m_outcome = Outcome::First;
  HANDLE m_mutex = nullptr;
};

}  // namespace corvane::win32
