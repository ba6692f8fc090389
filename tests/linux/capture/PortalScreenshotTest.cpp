// Reading the file a screenshot portal hands back.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "capture/PortalScreenshot.h"

namespace corvane::linuxdesk {
namespace {

class ScreenshotFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/corvane-shot-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + m_dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = m_dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Uri(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string text = uri;
    g_free(uri);
    return text;
  }
  static bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
  }
  std::string m_dir;
};

TEST_F(ScreenshotFile, ARegularFileIsReadOnceAndDeleted) {
  const std::string path = Write("shot.png", "picture bytes");
  EXPECT_EQ(portal::TakeScreenshotFile(Uri(path)), "picture bytes");
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(portal::TakeScreenshotFile(Uri(path)), std::nullopt) << "gone after one read";
}

TEST_F(ScreenshotFile, NothingButALocalRegularFileIsReadOrRemoved) {
  const std::string target = Write("target.png", "someone else's file");
  const std::string link = m_dir + "/link.png";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::string empty = Write("empty.png", "");
  const std::string fifo = m_dir + "/fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string uris[] = {Uri(link),
                              Uri(m_dir),
                              Uri(empty),
                              Uri(fifo),
                              "http://127.0.0.1/shot.png",
                              target,
                              "file://otherhost" + target,
                              ""};
  for (const std::string& uri : uris)
    EXPECT_EQ(portal::TakeScreenshotFile(uri), std::nullopt) << uri;
  for (const std::string& path : {target, link, empty, fifo})
    EXPECT_TRUE(Exists(path)) << "left alone: " << path;
}

TEST(ScreenshotPortal, OnlyACancelFasterThanAnyoneMarksAPortalThatRefusesEveryCapture) {
  using portal::Outcome;
  using std::chrono::milliseconds;
  const struct {
    Outcome outcome;
    int afterMs;
    bool refuses;
  } cases[] = {
      {Outcome::Cancelled, 400, true},  // KDE's backend, for every caller
      {Outcome::Cancelled, 0, true},
      {Outcome::Cancelled, 999, true},
      {Outcome::Cancelled, 1000, false},  // someone may have pressed Cancel
      {Outcome::Cancelled, 20000, false},
      {Outcome::Failed, 10, false},  // a refusal the user chose, or a failure of this one
      {Outcome::TimedOut, 30000, false},
      {Outcome::Granted, 10, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(portal::RefusesWithoutAsking(c.outcome, milliseconds(c.afterMs)), c.refuses)
        << portal::OutcomeText(c.outcome) << " after " << c.afterMs << " ms";
}

}  // namespace
}  // namespace corvane::linuxdesk
