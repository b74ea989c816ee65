#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs `sql` on `db`; with `keepLog` the connection closes without folding
// its -wal file back into the database, as after a crash.
void Sql(const fs::path& db, const char* sql, bool keepLog = false) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  if (keepLog) sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* err = nullptr;
  int rc = sqlite3_exec(h, sql, nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(h);
}

std::vector<fs::path> DamagedFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.starts_with("prefs.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/store_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::unique_ptr<Store> OpenFile() { return Store::OpenFile(dir_.string(), log_); }
  fs::path DbPath() const { return dir_ / "prefs.db"; }

  fs::path dir_;
  Log log_;
};

// Every behaviour below holds on both backends. Open() a second time to see
// what a restart would find.
class StoreBackendTest : public StoreTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::unique_ptr<Store> Open() {
    if (std::string(GetParam()) == "memory") {
      if (!memory_) memory_ = std::make_shared<MemoryData>();
      return Store::InMemory(log_, memory_);
    }
    return OpenFile();
  }
  std::shared_ptr<MemoryData> memory_;
};

INSTANTIATE_TEST_SUITE_P(Backends, StoreBackendTest, ::testing::Values("memory", "sqlite"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(StoreBackendTest, TypedValuesReadBackAsStoredAndOtherTypesGiveTheDefault) {
  struct Case {
    const char* what;
    std::function<void(Store&)> set;
    std::string describe;
    int asInt;
    float asFloat;
    std::string asString;
  };
  // Getters are called with defaults 7, 2.5 and "dflt", so a default shows.
  const std::vector<Case> cases = {
      {"absent key", [](Store&) {}, "absent", 7, 2.5f, "dflt"},
      {"int", [](Store& s) { s.SetInt("k", 15000); }, "int 15000", 15000, 2.5f, "dflt"},
      {"negative int", [](Store& s) { s.SetInt("k", -200); }, "int -200", -200, 2.5f, "dflt"},
      {"int zero is present", [](Store& s) { s.SetInt("k", 0); }, "int 0", 0, 2.5f, "dflt"},
      {"float", [](Store& s) { s.SetFloat("k", 1.5f); }, "float 1.5", 7, 1.5f, "dflt"},
      {"string", [](Store& s) { s.SetString("k", "Done"); }, "string Done", 7, 2.5f, "Done"},
      {"empty string is present", [](Store& s) { s.SetString("k", ""); }, "string ", 7, 2.5f, ""},
      {"numeric string is not an int", [](Store& s) { s.SetString("k", "12"); }, "string 12", 7, 2.5f, "12"},
      {"int replaced by float", [](Store& s) { s.SetInt("k", 3); s.SetFloat("k", 0.25f); }, "float 0.25", 7, 0.25f, "dflt"},
      {"float replaced by string", [](Store& s) { s.SetFloat("k", 3.f); s.SetString("k", "ON"); }, "string ON", 7, 2.5f, "ON"},
      {"string replaced by int", [](Store& s) { s.SetString("k", "True"); s.SetInt("k", 1); }, "int 1", 1, 2.5f, "dflt"},
      {"last of several sets wins", [](Store& s) { s.SetInt("k", 1); s.SetInt("k", 2); s.SetInt("k", 3); }, "int 3", 3, 2.5f, "dflt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    memory_.reset();
    auto check = [&](const Store& s, const char* when) {
      SCOPED_TRACE(when);
      EXPECT_EQ(s.Describe("k"), c.describe);
      EXPECT_EQ(s.HasKey("k"), c.describe != "absent");
      EXPECT_EQ(s.GetInt("k", 7), c.asInt);
      EXPECT_EQ(s.GetFloat("k", 2.5f), c.asFloat);
      EXPECT_EQ(s.GetString("k", "dflt"), c.asString);
    };
    {
      auto s = Open();
      c.set(*s);
      check(*s, "before commit");
      s->Commit();
      EXPECT_FALSE(s->Dirty());
      check(*s, "after commit");
    }
    check(*Open(), "after restart");
  }
}

TEST_P(StoreBackendTest, AbsentKeysReadAsZeroEmptyAndNotPresent) {
  auto s = Open();
  s->SetInt("TotalCoins", 15000);
  EXPECT_EQ(s->GetInt("TotalCash"), 0);
  EXPECT_EQ(s->GetFloat("CurrentXpBar"), 0.f);
  EXPECT_EQ(s->GetString("OfficeName"), "");
  EXPECT_FALSE(s->HasKey("RATE_US_PANAL_PREFS"));
  // Keys are case-sensitive.
  EXPECT_FALSE(s->HasKey("totalcoins"));
  EXPECT_EQ(s->GetInt("totalcoins", -1), -1);
}

TEST_P(StoreBackendTest, NothingReachesStorageBeforeCommitAndAFrameCommitsWhole) {
  auto game = Open();
  game->SetInt("TotalCoins", 15000);
  game->Commit();

  // One handler's writes: pay for a car and take ownership of it.
  game->SetInt("TotalCoins", 9000);
  game->SetInt("Car12Car_Mine12", 1);
  for (int i = 0; i < 200; ++i) game->SetFloat(fmt::format("Car{}POSX", i), static_cast<float>(i));
  EXPECT_TRUE(game->Dirty());
  {
    auto crashed = Open();  // what a restart would find if the frame never ended
    EXPECT_EQ(crashed->GetInt("TotalCoins"), 15000);
    EXPECT_FALSE(crashed->HasKey("Car12Car_Mine12"));
    EXPECT_FALSE(crashed->HasKey("Car199POSX"));
  }
  game->Commit();
  EXPECT_FALSE(game->Dirty());
  auto later = Open();
  EXPECT_EQ(later->GetInt("TotalCoins"), 9000);
  EXPECT_EQ(later->GetInt("Car12Car_Mine12"), 1);
  EXPECT_EQ(later->GetFloat("Car199POSX"), 199.f);
  EXPECT_EQ(later->Snapshot(), game->Snapshot());
}

TEST_P(StoreBackendTest, ClosingCommitsWhatIsStillDirty) {
  {
    auto s = Open();
    s->SetString("Sound", "OFF");
  }
  EXPECT_EQ(Open()->GetString("Sound"), "OFF");
}

TEST_P(StoreBackendTest, FloatsAndIntsRoundTripExactly) {
  const float floats[] = {0.1f,
                          1.f / 3.f,
                          -0.0f,
                          0.0f,
                          16777217.f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::epsilon(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          std::nextafter(1.f, 2.f)};
  const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  {
    auto s = Open();
    for (size_t i = 0; i < std::size(floats); ++i) s->SetFloat(fmt::format("f{}", i), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i) s->SetInt(fmt::format("i{}", i), ints[i]);
    s->Commit();
  }
  auto s = Open();
  for (size_t i = 0; i < std::size(floats); ++i) {
    float got = s->GetFloat(fmt::format("f{}", i), 42.f);
    EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(floats[i])) << "float " << floats[i] << " came back as " << got;
  }
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(s->GetInt(fmt::format("i{}", i), 42), ints[i]);
}

TEST_P(StoreBackendTest, KeysAndValuesWithSqlQuotesAndUnicodeAreStoredAsGiven) {
  const std::vector<std::string> texts = {
      "'; DROP TABLE prefs; --",
      "Robert'); DELETE FROM prefs WHERE ('1'='1",
      "a\"b\"c",
      "?1 ?2 :name @x $y",
      "100% _wild_ [cards]",
      "ключ",
      "車🚗",
      "",
      " lead and trail ",
      std::string("nul\0inside", 10),
      std::string(5000, 'x'),
  };
  {
    auto s = Open();
    for (size_t i = 0; i < texts.size(); ++i) {
      s->SetString(texts[i], texts[(i + 1) % texts.size()]);
      s->SetInt("n" + texts[i], static_cast<int>(i));
    }
    s->Commit();
  }
  auto s = Open();
  EXPECT_EQ(s->Snapshot().size(), texts.size() * 2);
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s->GetString(texts[i], "missing"), texts[(i + 1) % texts.size()]);
    EXPECT_EQ(s->GetInt("n" + texts[i], -1), static_cast<int>(i));
  }
  // The near-miss of a key with a NUL is a different key.
  EXPECT_FALSE(s->HasKey("nul"));
}

// The scenario of a store that cannot write for a while: `block` makes
// commits fail, `unblock` lets them through again.
void FailedCommitIsRetried(Log& log, const std::function<std::unique_ptr<Store>()>& open,
                           const std::function<void()>& block, const std::function<void()>& unblock) {
  auto game = open();
  game->SetInt("TotalCoins", 15000);
  game->Commit();

  block();
  game->SetInt("TotalCoins", 9000);
  game->SetInt("Car3Car_Mine3", 1);
  game->Commit();
  EXPECT_TRUE(game->Dirty());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("cannot save 2 changed key(s)"));
  EXPECT_EQ(game->GetInt("TotalCoins"), 9000);  // reads go on from memory
  game->SetInt("XPLevelCounter", 10);
  game->Commit();  // still failing: no new line per frame
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  {
    auto meanwhile = open();
    EXPECT_EQ(meanwhile->GetInt("TotalCoins"), 15000);
    EXPECT_FALSE(meanwhile->HasKey("Car3Car_Mine3"));
  }

  unblock();
  game->Commit();
  EXPECT_FALSE(game->Dirty());
  EXPECT_TRUE(log.Contains("saving works again after 2 failed attempt(s)"));
  auto later = open();
  EXPECT_EQ(later->GetInt("TotalCoins"), 9000);
  EXPECT_EQ(later->GetInt("Car3Car_Mine3"), 1);
  EXPECT_EQ(later->GetInt("XPLevelCounter"), 10);

  // A new failure after recovery is reported again.
  block();
  game->SetInt("TotalCoins", 1);
  game->Commit();
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  unblock();
}

TEST_F(StoreTest, FailedMemoryCommitIsKeptAndRetried) {
  auto data = std::make_shared<MemoryData>();
  FailedCommitIsRetried(
      log_, [&] { return Store::InMemory(log_, data); }, [&] { data->failCommits = true; },
      [&] { data->failCommits = false; });
}

TEST_F(StoreTest, FailedFileCommitIsKeptAndRetried) {
  // Another writer holding the file's write lock makes our transaction fail
  // the same way a full disk would, and as root too.
  sqlite3* other = nullptr;
  FailedCommitIsRetried(
      log_, [&] { return OpenFile(); },
      [&] {
        ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
      },
      [&] {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        other = nullptr;
      });
}

TEST_F(StoreTest, CommitWithNothingChangedDoesNoTransaction) {
  auto data = std::make_shared<MemoryData>();
  auto s = Store::InMemory(log_, data);
  s->Commit();
  EXPECT_EQ(data->transactions, 0);
  for (int i = 0; i < 50; ++i) s->SetInt(fmt::format("MISSION {}Unlocked", i), 1);
  s->Commit();
  EXPECT_EQ(data->transactions, 1);
  EXPECT_EQ(data->committed.size(), 50u);
  s->Commit();
  EXPECT_EQ(data->transactions, 1);

  // Writing back what is already stored changes nothing; a different bit
  // pattern (or type) does.
  s->SetInt("MISSION 3Unlocked", 1);
  s->SetFloat("CurrentXpBar", 0.f);
  s->Commit();
  EXPECT_EQ(data->transactions, 2);
  s->SetFloat("CurrentXpBar", 0.f);
  EXPECT_FALSE(s->Dirty());
  s->SetFloat("CurrentXpBar", -0.f);
  EXPECT_TRUE(s->Dirty());
  s->Commit();
  s->SetString("MISSION 3Unlocked", "1");
  EXPECT_TRUE(s->Dirty());
}

TEST_F(StoreTest, SnapshotIsSortedByKey) {
  auto s = Store::InMemory(log_);
  s->SetInt("b", 2);
  s->SetString("a", "x");
  s->SetFloat("C", 0.5f);
  auto snap = s->Snapshot();
  ASSERT_EQ(snap.size(), 3u);
  EXPECT_EQ(snap[0].first, "C");
  EXPECT_EQ(snap[1].first, "a");
  EXPECT_EQ(snap[2].first, "b");
  EXPECT_EQ(snap[0].second, StoreValue(0.5f));
  EXPECT_EQ(snap[1].second, StoreValue(std::string("x")));
  EXPECT_EQ(snap[2].second, StoreValue(2));
}

// Ways a prefs.db can be unusable. Each builds the bad file in `dir`.
struct Damage {
  const char* what;
  std::function<void(const fs::path& db)> make;
};

const std::vector<Damage>& Damages() {
  static const std::vector<Damage> damages = {
      {"garbage bytes", [](const fs::path& db) { WriteBytes(db, "this is not a database\x01\x02\xff\n"); }},
      {"garbage the size of pages",
       [](const fs::path& db) {
         std::string bytes(8192, '\0');
         for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
         WriteBytes(db, bytes);
       }},
      {"a prefs table of another shape", [](const fs::path& db) { Sql(db, "CREATE TABLE prefs(k TEXT, v TEXT); INSERT INTO prefs VALUES('a','b');"); }},
      {"a prefs table of another shape, its rows still in the log",
       [](const fs::path& db) {
         Sql(db, "PRAGMA journal_mode=WAL; CREATE TABLE prefs(k TEXT, v TEXT);");
         Sql(db, "INSERT INTO prefs VALUES('a','b');", true);
         ASSERT_GT(fs::file_size(db.string() + "-wal"), 0u);
       }},
      {"another program's database", [](const fs::path& db) { Sql(db, "CREATE TABLE scores(n INTEGER); INSERT INTO scores VALUES(1);"); }},
      {"a store with corrupted pages",
       [](const fs::path& db) {
         {
           Log quiet;
           auto s = Store::OpenFile(db.parent_path().string(), quiet);
           for (int i = 0; i < 2000; ++i) s->SetString(fmt::format("key{}", i), std::string(40, 'v'));
         }
         Sql(db, "PRAGMA wal_checkpoint(TRUNCATE)");
         std::string bytes = ReadBytes(db);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         for (size_t i = 4096 + 8; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
         WriteBytes(db, bytes);
       }},
  };
  return damages;
}

TEST_F(StoreTest, DamagedFileIsMovedAsideUntouchedAndTheGameStartsEmpty) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.what);
    TearDown();
    SetUp();
    log_.Clear();
    d.make(DbPath());
    const std::string before = ReadBytes(DbPath());
    const fs::path log = DbPath().string() + "-wal";
    const bool hasLog = fs::exists(log);
    const std::string logBefore = hasLog ? ReadBytes(log) : "";
    {
      auto s = OpenFile();
      auto aside = DamagedFiles(dir_);
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(ReadBytes(aside[0]), before);
      // Opening a WAL database may leave an empty log beside it; a log with
      // content must come along unchanged.
      EXPECT_EQ(ReadBytes(aside[0].string() + "-wal"), logBefore);
      EXPECT_EQ(log_.Count(LogLevel::Error), 1);
      EXPECT_TRUE(log_.Contains(DbPath().string() + " cannot be read"));
      EXPECT_TRUE(log_.Contains("moved aside to " + aside[0].string()));
      EXPECT_EQ(s->Location(), DbPath().string());
      EXPECT_TRUE(s->Snapshot().empty());
      s->SetInt("TotalCoins", 15000);
      s->Commit();
    }
    auto reopened = OpenFile();
    EXPECT_EQ(reopened->GetInt("TotalCoins"), 15000);
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
    EXPECT_EQ(ReadBytes(DamagedFiles(dir_)[0]), before);
  }
}

TEST_F(StoreTest, RepeatedDamageKeepsEveryMovedFile) {
  // Two damaged files within the same second must not share a name.
  WriteBytes(DbPath(), "first garbage");
  OpenFile().reset();
  WriteBytes(DbPath(), "second garbage");
  WriteBytes(dir_ / "prefs.db-wal", "its log");
  OpenFile().reset();
  auto aside = DamagedFiles(dir_);
  ASSERT_EQ(aside.size(), 2u);
  std::set<std::string> contents = {ReadBytes(aside[0]), ReadBytes(aside[1])};
  EXPECT_EQ(contents, (std::set<std::string>{"first garbage", "second garbage"}));
  // The log went with its file, not left to be replayed into the fresh one.
  fs::path second = ReadBytes(aside[0]) == "second garbage" ? aside[0] : aside[1];
  EXPECT_EQ(ReadBytes(second.string() + "-wal"), "its log");
  EXPECT_EQ(OpenFile()->Snapshot().size(), 0u);
}

TEST_F(StoreTest, HealthyFileIsNeverMovedAside) {
  {
    auto s = OpenFile();
    s->SetInt("TotalCoins", 15000);
    s->SetString("OfficeName", "Used Cars");
  }
  for (int run = 0; run < 3; ++run) {
    auto s = OpenFile();
    EXPECT_EQ(s->GetInt("TotalCoins"), 15000);
    s->SetInt("Runs", run + 1);
  }
  EXPECT_TRUE(DamagedFiles(dir_).empty());
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_F(StoreTest, UnusableDataDirectoryFallsBackToMemory) {
  WriteBytes(dir_ / "file", "a file where the directory should be");
  auto s = Store::OpenFile((dir_ / "file" / "data").string(), log_);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Location(), "memory");
  EXPECT_EQ(log_.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log_.Contains("will not be saved"));
  s->SetInt("TotalCoins", 15000);
  s->Commit();
  EXPECT_EQ(s->GetInt("TotalCoins"), 15000);
  EXPECT_EQ(ReadBytes(dir_ / "file"), "a file where the directory should be");
}

TEST_F(StoreTest, OpenFileCreatesMissingDirectories) {
  fs::path nested = dir_ / "a" / "b";
  {
    auto s = Store::OpenFile(nested.string(), log_);
    EXPECT_EQ(s->Location(), (nested / "prefs.db").string());
    s->SetInt("Video", 1);
  }
  EXPECT_EQ(Store::OpenFile(nested.string(), log_)->GetInt("Video"), 1);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(StoreTest, RowsOfUnknownTypeAreSkippedWithAWarning) {
  {
    auto s = OpenFile();
    s->SetInt("TotalCoins", 100);
  }
  Sql(DbPath(), "INSERT INTO prefs(key, type, ivalue) VALUES('future', 9, 1)");
  auto s = OpenFile();
  EXPECT_EQ(s->GetInt("TotalCoins"), 100);
  EXPECT_FALSE(s->HasKey("future"));
  EXPECT_TRUE(log_.Contains("1 row(s) of unknown type"));
  EXPECT_TRUE(DamagedFiles(dir_).empty());
}

}  // namespace
}  // namespace engine
