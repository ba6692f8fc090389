// Where the Linux shell looks for its settings files, as the XDG variables place them, and
// which system file it reads when several folders hold one.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SettingsFiles.h"

namespace corvane::linuxwin {
namespace {

TEST(SettingsFiles, SystemCandidatesFollowXdgConfigDirs) {
  const struct {
    const char* dirs;
    std::vector<std::string> candidates;
  } cases[] = {
      {nullptr, {"/etc/xdg/corvane/corvane.conf"}},
      {"", {"/etc/xdg/corvane/corvane.conf"}},
      {"/opt/it/xdg:/etc/xdg/",
       {"/opt/it/xdg/corvane/corvane.conf", "/etc/xdg/corvane/corvane.conf"}},
      // Relative and empty entries mean nothing, by the base-directory rules.
      {"relative:/a::./b:/", {"/a/corvane/corvane.conf", "/corvane/corvane.conf"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.dirs ? k.dirs : "(unset)");
    EXPECT_EQ(SystemSettingsCandidates(k.dirs), k.candidates);
  }
}

TEST(SettingsFiles, TheUsersFileFollowsXdgConfigHomeThenHome) {
  EXPECT_EQ(UserSettingsPath("/home/a/conf/", "/home/a"), "/home/a/conf/corvane/corvane.conf");
  EXPECT_EQ(UserSettingsPath(nullptr, "/home/a"), "/home/a/.config/corvane/corvane.conf");
  EXPECT_EQ(UserSettingsPath("", "/home/a"), "/home/a/.config/corvane/corvane.conf");
  EXPECT_EQ(UserSettingsPath("conf", "/home/a"), "/home/a/.config/corvane/corvane.conf");
  EXPECT_EQ(UserSettingsPath(nullptr, nullptr), std::nullopt);
  EXPECT_EQ(UserSettingsPath(nullptr, "relative"), std::nullopt);
}

TEST(SettingsFiles, TheFirstFolderHoldingAFileIsTheSystemFileAndTheOnlyOneRead) {
  char folder[] = "/tmp/corvane-settings-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string root = folder;
  const auto write = [&](const std::string& name, const std::string& text) {
    ::mkdir((root + "/" + name).c_str(), 0700);
    ::mkdir((root + "/" + name + "/corvane").c_str(), 0700);
    std::ofstream(root + "/" + name + "/corvane/corvane.conf") << text;
    return root + "/" + name + "/corvane/corvane.conf";
  };
  const std::string first = write("first", "[Corvane]\nLogLevel=info\n");
  write("second", "[Corvane]\nConsoleUrl=https://later.example/\n");
  const auto layer = ReadSystemSettings(
      SystemSettingsCandidates((root + "/none:" + root + "/first:" + root + "/second").c_str()));
  ASSERT_TRUE(layer.has_value());
  EXPECT_EQ(layer->source, (settings::Source{settings::SourceKind::SystemFile, first}));
  ASSERT_EQ(layer->settings.size(), 1u);
  EXPECT_EQ(layer->settings[0].name, "LogLevel");
  EXPECT_EQ(ReadSettingsFile(root + "/none/corvane/corvane.conf", settings::SourceKind::UserFile),
            std::nullopt);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace corvane::linuxwin
