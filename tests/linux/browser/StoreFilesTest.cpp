#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "browser/StoreFiles.h"

namespace corvane::linuxwin {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

constexpr std::string_view kHeader = "SQLite format 3\0"sv;

TEST(StoreFiles, OnlyAnSqliteDatabaseOrAnEmptyFileIsFine) {
  const struct {
    StoreFileFacts facts;
    StoreFileState wanted;
  } cases[] = {
      {{true, true, true, 8192, kHeader}, StoreFileState::Fine},
      {{true, true, true, 0, ""}, StoreFileState::Fine},  // SQLite starts a database in it
      {{true, true, true, 4096, "garbage garbage!"}, StoreFileState::NotADatabase},
      {{true, true, true, 15, "SQLite format 3"}, StoreFileState::NotADatabase},  // cut short
      {{true, true, true, 4096, "SQLite format 2\0"sv}, StoreFileState::NotADatabase},
      {{true, true, true, 4096, "sqlite format 3\0"sv}, StoreFileState::NotADatabase},
      {{false, true, true, 4096, ""}, StoreFileState::NotAFile},  // a folder in its place
      {{true, false, true, 8192, ""}, StoreFileState::Unreadable},
      {{true, true, false, 8192, kHeader}, StoreFileState::Unwritable},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.wanted, JudgeStoreFile(c.facts))
        << DescribeStoreFile(c.wanted) << " " << c.facts.size;
}

TEST(StoreFiles, ABrokenFileIsNamedForTheTimeItWasFound) {
  std::tm at{};
  at.tm_year = 2026 - 1900;
  at.tm_mon = 0;
  at.tm_mday = 5;
  at.tm_hour = 7;
  at.tm_min = 8;
  at.tm_sec = 9;
  EXPECT_EQ("/d/cookies.sqlite.broken-20260105-070809", BrokenFileName("/d/cookies.sqlite", at));
}

class StoreFolder : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/corvane-stores-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_root = pattern;
    fs::create_directories(m_root / "data/localstorage");
    fs::create_directories(m_root / "data/databases/indexeddb/v1/http_a_80/X1");
    fs::create_directories(m_root / "cache");
  }
  void TearDown() override { fs::remove_all(m_root); }

  std::string Path(const std::string& name) const { return (m_root / name).string(); }
  void Write(const std::string& name, std::string_view bytes, fs::perms mode) const {
    std::ofstream(Path(name), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    fs::permissions(Path(name), mode);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path m_root;
};

TEST_F(StoreFolder, BrokenDatabasesGoAsideWithTheirJournalsAndTheRestStays) {
  const std::string database = std::string(kHeader) + std::string(100, 'x');
  Write("data/cookies.sqlite", "this is no database at all", fs::perms(0644));
  Write("data/cookies.sqlite-journal", "old journal", fs::perms(0600));
  Write("data/localstorage/http_a_80.localstorage", database, fs::perms(0600));
  Write("data/localstorage/notes.txt", "not the engine's", fs::perms(0600));
  Write("data/databases/indexeddb/v1/http_a_80/X1/IndexedDB.sqlite3", "", fs::perms(0600));
  Write("cache/hsts-storage.sqlite", "\x01\x02", fs::perms(0600));

  const auto files = EngineDatabaseFiles(Path("data"), Path("cache"));
  EXPECT_EQ(4u, files.size());  // the text file is none of the engine's
  std::vector<std::string> failures;
  const std::time_t now = 1767596889;  // 2026-01-05 07:08:09 UTC
  const char* zone = std::getenv("TZ");
  const std::string oldZone = zone ? zone : "";
  setenv("TZ", "UTC", 1);
  tzset();
  const auto moved = MoveAsideBrokenFiles(files, now, &failures);
  zone ? setenv("TZ", oldZone.c_str(), 1) : unsetenv("TZ");
  tzset();
  EXPECT_TRUE(failures.empty());
  ASSERT_EQ(2u, moved.size());

  const std::string cookies = Path("data/cookies.sqlite.broken-20260105-070809");
  EXPECT_EQ(Path("data/cookies.sqlite"), moved[0].from);
  EXPECT_EQ(cookies, moved[0].to);
  EXPECT_EQ(StoreFileState::NotADatabase, moved[0].why);
  EXPECT_EQ("this is no database at all", Read(cookies));
  EXPECT_EQ(fs::perms(0600), fs::status(cookies).permissions() & fs::perms::mask);
  EXPECT_EQ("old journal", Read(Path("data/cookies.sqlite-journal.broken-20260105-070809")));
  EXPECT_FALSE(fs::exists(Path("data/cookies.sqlite")));
  EXPECT_FALSE(fs::exists(Path("data/cookies.sqlite-journal")));
  EXPECT_EQ(Path("cache/hsts-storage.sqlite.broken-20260105-070809"), moved[1].to);

  EXPECT_EQ(database, Read(Path("data/localstorage/http_a_80.localstorage")));
  EXPECT_TRUE(fs::exists(Path("data/databases/indexeddb/v1/http_a_80/X1/IndexedDB.sqlite3")));

  // Broken again within the same second: the earlier one is kept as it is.
  Write("data/cookies.sqlite", "broken again", fs::perms(0600));
  const auto again = MoveAsideBrokenFiles({Path("data/cookies.sqlite")}, now, &failures);
  ASSERT_EQ(1u, again.size());
  EXPECT_EQ(cookies + "-2", again[0].to);
  EXPECT_EQ("this is no database at all", Read(cookies));
}

}  // namespace
}  // namespace corvane::linuxwin
