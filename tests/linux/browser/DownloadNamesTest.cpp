#include "browser/DownloadNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace corvane::linuxwin {
namespace {

TEST(DownloadNames, KeepOnlyAPlainNameOfTheDownloadsFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"report.pdf", "report.pdf"},
      {"Quarterly report 2026.xlsx", "Quarterly report 2026.xlsx"},
      {"../../.bashrc", "_.._.bashrc"},
      {"..", "download"},
      {".hidden", "hidden"},
      {" . .profile", "profile"},
      {"a/b\\c.txt", "a_b_c.txt"},
      {"/etc/passwd", "_etc_passwd"},
      {"line\nbreak\t.txt", "line_break_.txt"},
      {"trailing. . ", "trailing"},
      {"", "download"},
      {"...", "download"},
      {"Überweisung für Müller.pdf", "Überweisung für Müller.pdf"},
  };
  for (const auto& [suggested, wanted] : cases)
    EXPECT_EQ(wanted, SafeDownloadName(suggested)) << suggested;
}

TEST(DownloadNames, ALongNameIsCutWithoutSplittingACharacterAndKeepsItsExtension) {
  std::string longName = "x";
  for (int i = 0; i < 150; ++i) longName += "ü";  // two bytes each
  const std::string safe = SafeDownloadName(longName + ".pdf");
  EXPECT_LE(safe.size(), kLongestName);
  EXPECT_EQ(".pdf", safe.substr(safe.size() - 4));
  EXPECT_EQ(kLongestName - 4 - 1, safe.size() - 4) << "cut at a whole character";
  const std::string plain = SafeDownloadName(std::string(300, 'a'));
  EXPECT_EQ(std::string(kLongestName, 'a'), plain);
}

TEST(DownloadNames, ATakenNameGetsTheFirstFreeNumberBeforeItsExtension) {
  std::set<std::string> taken = {"report.pdf", "report (1).pdf", "notes", "a.tar.gz"};
  const auto isTaken = [&](const std::string& name) { return taken.count(name) != 0; };
  EXPECT_EQ("new.pdf", FreeDownloadName("new.pdf", isTaken));
  EXPECT_EQ("report (2).pdf", FreeDownloadName("report.pdf", isTaken));
  EXPECT_EQ("notes (1)", FreeDownloadName("notes", isTaken));
  EXPECT_EQ("a.tar (1).gz", FreeDownloadName("a.tar.gz", isTaken));
  EXPECT_EQ("", FreeDownloadName("x", [](const std::string&) { return true; }));
}

}  // namespace
}  // namespace corvane::linuxwin
