// The key-file reader of the settings files: what each kind of line gives, and that a bad line
// is named and costs only itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/KeyFile.h"

namespace corvane::settings {
namespace {

struct Entry {
  int line;
  std::string group, key, value;
  bool operator==(const Entry&) const = default;
};
struct Fault {
  int line;
  std::string key;
  bool operator==(const Fault&) const = default;
};
void PrintTo(const Entry& e, std::ostream* os) {
  *os << e.line << " [" << e.group << "] " << e.key << "=" << e.value;
}
void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.line << " " << f.key;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<Entry> entries;
  std::vector<Fault> faults;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class KeyFileCases : public ::testing::TestWithParam<Case> {};

TEST_P(KeyFileCases, GivesItsEntriesAndNamesTheLineOfEachFault) {
  const Case& c = GetParam();
  const KeyFile file = ParseKeyFile(c.text);
  std::vector<Entry> entries;
  for (const KeyFileEntry& e : file.entries) {
    EXPECT_LT(e.groupLine, e.line);
    entries.push_back({e.line, e.group, e.key, e.value});
  }
  std::vector<Fault> faults;
  for (const KeyFileFault& f : file.faults) {
    EXPECT_FALSE(f.message.empty());
    faults.push_back({f.line, f.key});
  }
  EXPECT_EQ(entries, c.entries);
  EXPECT_EQ(faults, c.faults);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, KeyFileCases,
    ::testing::Values(
        Case{"GroupsKeysCommentsAndBlankLines",
             "# deployed by IT\n\n[Corvane]\nConsoleUrl=https://a.example/\n  # indented\n"
             "[Other]\nx = y\n",
             {{4, "Corvane", "ConsoleUrl", "https://a.example/"}, {7, "Other", "x", "y"}},
             {}},
        Case{"BlanksAroundKeyAndValueGoEscapesStay",
             "[G]\n  Key \t=  \\sone\\ttwo\\nthree\\\\four\\s  \n",
             {{2, "G", "Key", " one\ttwo\nthree\\four "}},
             {}},
        Case{"CarriageReturnsAndAByteOrderMarkAreNoPartOfTheText",
             "\xEF\xBB\xBF[G]\r\nK=v\r\nL=\r\n",
             {{2, "G", "K", "v"}, {3, "G", "L", ""}},
             {}},
        Case{"AnEqualsSignInTheValueIsKept", "[G]\nK=a=b\n", {{2, "G", "K", "a=b"}}, {}},
        Case{"TranslationsAreSkipped", "[G]\nK[de]=x\nK=y\n", {{3, "G", "K", "y"}}, {}},
        Case{"RepeatsAreAllGivenInOrder",
             "[G]\nK=1\nK=2\n",
             {{2, "G", "K", "1"}, {3, "G", "K", "2"}},
             {}},
        Case{"ALineOfNoKindCostsOnlyItself",
             "[G]\nK=1\njust words\nL=2\n",
             {{2, "G", "K", "1"}, {4, "G", "L", "2"}},
             {{3, ""}}},
        Case{"AnUnknownEscapeOrALoneBackslashNamesTheKey",
             "[G]\nK=a\\qb\nL=end\\\nM=ok\n",
             {{4, "G", "M", "ok"}},
             {{2, "K"}, {3, "L"}}},
        Case{"KeysBeforeAnyGroup", "K=1\n[G]\nL=2\n", {{3, "G", "L", "2"}}, {{1, "K"}}},
        Case{"MalformedGroupLines",
             "[G\n[]\n[a]b]\n[G] x\n=v\n",
             {},
             {{1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}}},
        Case{"TextThatIsNotUtf8",
             "[G]\nK=\xC3\x28\nL=\xE4\xB8\xAD\n",
             {{3, "G", "L", "\xE4\xB8\xAD"}},
             {{2, ""}}},
        Case{"NoFinalLineBreak", "[G]\nK=v", {{2, "G", "K", "v"}}, {}}, Case{"Empty", "", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::settings
