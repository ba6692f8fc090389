// Waits until a top-level window of a class and caption exists on the desktop: the installer
// test's way to see the installed shell's window from outside. window_probe CLASS CAPTION
// SECONDS exits 0 once one is there (the caption comes with load, a moment after the window),
// or 1 when the time is up.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: window_probe CLASS CAPTION SECONDS\n", stderr);
    return 2;
  }
  const std::string windowClass = argv[1], caption = argv[2];  // ASCII
  const std::wstring wideClass(windowClass.begin(), windowClass.end());
  const std::wstring wideCaption(caption.begin(), caption.end());
  const DWORD deadline = ::GetTickCount() + static_cast<DWORD>(std::atoi(argv[3])) * 1000;
  do {
    if (::FindWindowW(wideClass.c_str(), wideCaption.c_str()) != nullptr) return 0;
    ::Sleep(100);
  } while (static_cast<LONG>(deadline - ::GetTickCount()) > 0);
  return 1;
}
