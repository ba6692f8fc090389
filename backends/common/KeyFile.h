#pragma once

// The text of a settings file in the key-file syntax GLib uses: "[group]" lines, "key=value"
// lines, "#" comments and blank lines. Values lose the blanks around them and have the escapes
// \s \n \t \r \\ undone; "key[locale]=" lines are translations, which the shell has no use
// for, and are skipped. Our own reader rather than GKeyFile: it names the line of each fault,
// keeps reading after one, and runs in both builds' tests.

#include <string>
#include <string_view>
#include <vector>

namespace corvane::settings {

struct KeyFileEntry {
  int line = 0;  // from 1
  std::string group;
  int groupLine = 0;  // the line of the group's header
  std::string key;
  std::string value;  // unescaped
};

// A line that says nothing usable, and why. `key` is the line's key when it has one.
struct KeyFileFault {
  int line = 0;
  std::string key;
  std::string message;
};

struct KeyFile {
  std::vector<KeyFileEntry> entries;  // in the file's order, repeats included
  std::vector<KeyFileFault> faults;   // in the file's order
};

// Text is UTF-8 (a leading byte-order mark is skipped); lines end in "\n" or "\r\n".
KeyFile ParseKeyFile(std::string_view text);

}  // namespace corvane::settings
