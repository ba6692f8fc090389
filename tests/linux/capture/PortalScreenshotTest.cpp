// The pure parts of the portal clients, and reading the file a screenshot portal hands back.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "desk/PortalRequest.h"
#include "desk/PortalScreenshot.h"
#include "desk/PortalShortcuts.h"
#include "desk/SessionKind.h"

namespace corvane::linuxdesk {
namespace {

TEST(PortalShortcuts, TriggerIsShiftAltAndTheKeysName) {
  const struct {
    std::int16_t code;
    const char* trigger;
  } cases[] = {
      {'Z', "SHIFT+ALT+z"},
      {'A', "SHIFT+ALT+a"},
      {'7', "SHIFT+ALT+7"},
      {112, "SHIFT+ALT+F1"},
      {122, "SHIFT+ALT+F11"},  // a lower-case z names F11
      {135, "SHIFT+ALT+F24"},
      {186, ""},  // no name to offer: the desktop asks
      {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TriggerFor(c.code), c.trigger) << c.code;
}

TEST(PortalShortcuts, PopUpFirstEqualKeysBindThePopUpOnlyAndNoKeyBindsNothing) {
  const auto ids = [](std::int16_t pop, std::int16_t capture) {
    std::string text;
    for (const PortalShortcut& s : ShortcutsFor(pop, capture))
      text += s.id + "=" + std::to_string(s.keyCode) + " ";
    return text;
  };
  EXPECT_EQ(ids('Z', 'A'), "popup=90 capture=65 ");
  EXPECT_EQ(ids('Q', 'Q'), "popup=81 ");
  EXPECT_EQ(ids(0, 'W'), "capture=87 ");
  EXPECT_EQ(ids('Q', 0), "popup=81 ");
  EXPECT_EQ(ids(0, 0), "");
  // Codes no key has (a double-byte letter, 255 and up) can never fire: not bound.
  EXPECT_EQ(ids(static_cast<std::int16_t>(0x816D), 300), "");
  EXPECT_EQ(ShortcutsFor('Z', 'A')[0].trigger, "SHIFT+ALT+z");
}

TEST(PortalRequest, PathsComeFromTheUniqueNameAndTheToken) {
  EXPECT_EQ(portal::RequestPath(":1.42", "t7"), "/org/freedesktop/portal/desktop/request/1_42/t7");
  EXPECT_EQ(portal::SessionPath(":1.42", "s7"), "/org/freedesktop/portal/desktop/session/1_42/s7");
  EXPECT_NE(portal::NewToken("a"), portal::NewToken("a"));
  for (char c : portal::NewToken("keys"))
    EXPECT_TRUE(g_ascii_isalnum(c) || c == '_') << "not valid in an object path: " << c;
}

TEST(PortalRequest, ResponseCodesAndTextResults) {
  EXPECT_EQ(portal::OutcomeOf(0), portal::Outcome::Granted);
  EXPECT_EQ(portal::OutcomeOf(1), portal::Outcome::Cancelled);
  EXPECT_EQ(portal::OutcomeOf(2), portal::Outcome::Failed);
  EXPECT_EQ(portal::OutcomeOf(77), portal::Outcome::Failed);

  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&b, "{sv}", "uri", g_variant_new_string("file:///tmp/x.png"));
  g_variant_builder_add(&b, "{sv}", "session_handle", g_variant_new_object_path("/a/b"));
  g_variant_builder_add(&b, "{sv}", "count", g_variant_new_uint32(3));
  GVariant* results = g_variant_ref_sink(g_variant_builder_end(&b));
  EXPECT_EQ(portal::TextResult(results, "uri"), "file:///tmp/x.png");
  EXPECT_EQ(portal::TextResult(results, "session_handle"), "/a/b");
  EXPECT_EQ(portal::TextResult(results, "count"), std::nullopt) << "not a text";
  EXPECT_EQ(portal::TextResult(results, "missing"), std::nullopt);
  EXPECT_EQ(portal::TextResult(nullptr, "uri"), std::nullopt);
  g_variant_unref(results);
}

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

}  // namespace
}  // namespace corvane::linuxdesk
