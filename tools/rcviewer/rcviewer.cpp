// Stand-in for the remote-assistance program, which is another product's: it reports the
// access code it was started with, so that a test or a demo can see the launch arrive.
//
//   rcviewer.exe accesscode=CODE
// prints "rcviewer: accesscode=CODE" and, when CORVANE_RCVIEWER_LOG names a file, appends the
// same line to it. Several arguments are reported joined by " | ", so that a wrong split shows.

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  std::string line = "rcviewer:";
  for (int i = 1; i < argc; ++i) {
    line += i == 1 ? " " : " | ";
    line += argv[i];
  }
  if (argc < 2) line += " (no argument)";
  line += '\n';
  std::fputs(line.c_str(), stdout);
  if (const char* log = std::getenv("CORVANE_RCVIEWER_LOG"); log != nullptr && *log != '\0') {
    if (std::FILE* f = std::fopen(log, "a")) {
      std::fputs(line.c_str(), f);
      std::fclose(f);
    }
  }
  return 0;
}
