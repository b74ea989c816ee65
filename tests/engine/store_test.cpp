/*
 * Checks a key-value store for a game's progress, from typed reads and writes down to the bytes of
 * prefs.db and its log. The file fixtures start from an empty temporary directory, and a restart
 * is played by opening a second store on the same directory or the same MemoryData. One group of
 * tests runs on both backends; others damage the file, refuse access to it or hold up its disk,
 * then compare what the store shows, what it logs and what is left on disk. The last fixture runs
 * engine frames to see when a change is committed.
 */
#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>
#include <stop_token>
#include <thread>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/store/sqlite_backend.h"
#include "tests/support/fault_vfs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that is absent or cannot be opened gives an empty string, not an error. The damage test
// leans on this when it compares a -wal file that may not exist with "".
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces whatever the file held. The stream closes on return, so the bytes are written out
// before the caller opens a store on them.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs `sql` on `db`; with `keepLog` the connection closes without folding
// its -wal file back into the database, as after a crash.
void Sql(const fs::path& db, const char* sql, bool keepLog = false) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  // The last connection to leave a WAL database normally copies the log into the main file and
  // deletes it. Switching that off leaves the rows in -wal, where the next open has to find them.
  if (keepLog) sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* err = nullptr;
  int rc = sqlite3_exec(h, sql, nullptr, nullptr, &err);
  // EXPECT rather than ASSERT, so that a failing statement still reaches the free and the close
  // below.
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(h);
}

// Lists the main files that were moved aside, one per incident: a "prefs.db.damaged-X" with its
// "prefs.db.damaged-X-wal" counts once. The result is sorted because a directory iterator promises
// no order.
std::vector<fs::path> DamagedFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.starts_with("prefs.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Gives a test its own directory and log. The members are public because case tables hold lambdas
// that take a StoreTest& and open the store themselves. Table-driven tests call TearDown and SetUp
// between cases to get an empty directory, so both must stay fit for repeated calls.
class StoreTest : public ::testing::Test {
 public:
  void SetUp() override {
    // mkdtemp writes the chosen name into this buffer, so it has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/store_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // With an error_code, a failed cleanup is ignored instead of throwing out of the fixture.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::unique_ptr<Store> OpenFile() { return Store::OpenFile(dir_.string(), log_); }
  fs::path DbPath() const { return dir_ / "prefs.db"; }

  fs::path dir_;
  // SetUp does not empty it, so a test that counts lines per case calls Clear() itself.
  Log log_;
};

// Every behaviour below holds on both backends. Open() a second time to see
// what a restart would find.
class StoreBackendTest : public StoreTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The memory variant creates its MemoryData on the first call and hands the same one to later
  // calls. A second store therefore sees what the first has committed, just as a second open of
  // the file would.
  std::unique_ptr<Store> Open() {
    if (std::string(GetParam()) == "memory") {
      if (!memory_) memory_ = std::make_shared<MemoryData>();
      return Store::InMemory(log_, memory_);
    }
    return OpenFile();
  }
  // Plays the part of the disk for the memory backend. Resetting it is the counterpart of emptying
  // the directory.
  std::shared_ptr<MemoryData> memory_;
};

// The last argument makes the backend's name the suffix of the test name, so a failure shows which
// backend it came from.
INSTANTIATE_TEST_SUITE_P(Backends, StoreBackendTest, ::testing::Values("memory", "sqlite"),
                         [](const auto& info) { return std::string(info.param); });

// Each case is checked three times, with the change pending, after Commit and from a newly opened
// store, so a type lost on the way to storage shows as well as one lost in memory.
TEST_P(StoreBackendTest, TypedValuesReadBackAsStoredAndOtherTypesGiveTheDefault) {
  struct Case {
    const char* what;
    std::function<void(Store&)> set;
    // The expected text from Describe, a type word followed by the value. "absent" also serves as
    // the expected answer of HasKey, which is how an empty string or a zero is told from a missing
    // key.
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
    // Every case uses the key "k", so the memory backend needs a new start here just as the
    // directory does.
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
      // The inner scope ends this store before the restart check opens the next one.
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
  // A default of -1 tells an absent key from a stored 0, which the default-less calls above cannot
  // do.
  EXPECT_EQ(s->GetInt("totalcoins", -1), -1);
}

// Three stores share one storage: the game's, one opened in mid-frame and one opened after the
// commit. The frame's first write (TotalCoins) and its last (Car199POSX) are both looked at, so a
// frame saved in part would show from either end.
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
  // Comparing whole snapshots covers the other car positions, which are not read one by one.
  EXPECT_EQ(later->Snapshot(), game->Snapshot());
}

// No Commit is called here; the store going out of scope has to do the saving.
TEST_P(StoreBackendTest, ClosingCommitsWhatIsStillDirty) {
  {
    auto s = Open();
    s->SetString("Sound", "OFF");
  }
  EXPECT_EQ(Open()->GetString("Sound"), "OFF");
}

TEST_P(StoreBackendTest, FloatsAndIntsRoundTripExactly) {
  // Values at the edges of the format. 16777217 is 2^24 + 1, which a float cannot hold, so the
  // literal is already rounded to 16777216 and that is what must come back.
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
    // None of the stored floats is 42, so this default would reveal a value that was lost.
    float got = s->GetFloat(fmt::format("f{}", i), 42.f);
    // Compares bit patterns because == would fail for NaN, which is unequal to itself, and would
    // let -0.0 come back as 0.0 unnoticed.
    EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(floats[i])) << "float " << floats[i] << " came back as " << got;
  }
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(s->GetInt(fmt::format("i{}", i), 42), ints[i]);
}

// Each text serves both as a key and as a value, so quoting or cutting at a NUL would show on
// either side.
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
      // Text i is the key and text i + 1 its value; the modulo wraps the last key round to the
      // first text. The empty string thus gets its turn as a key and as a value.
      s->SetString(texts[i], texts[(i + 1) % texts.size()]);
      s->SetInt("n" + texts[i], static_cast<int>(i));
    }
    s->Commit();
  }
  auto s = Open();
  // Eleven texts give 22 keys, one plain and one with "n" in front. A smaller count would mean
  // that two keys had been merged.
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
  // Plays an outage from start to end: a good commit, two failed ones, a look at the storage
  // meanwhile, recovery, and a second outage. The caller's open must lead to the same storage each
  // time, and log must be the one its stores write to.
  auto game = open();
  game->SetInt("TotalCoins", 15000);
  game->Commit();

  block();
  game->SetInt("TotalCoins", 9000);
  game->SetInt("Car3Car_Mine3", 1);
  game->Commit();
  // A failed commit has to leave the keys marked as changed, since that is what makes a later
  // Commit try them again.
  EXPECT_TRUE(game->Dirty());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // The two keys are TotalCoins and Car3Car_Mine3, the ones set since the last good commit.
  EXPECT_TRUE(log.Contains("cannot save 2 changed key(s)"));
  EXPECT_EQ(game->GetInt("TotalCoins"), 9000);  // reads go on from memory
  game->SetInt("XPLevelCounter", 10);
  game->Commit();  // still failing: no new line per frame
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  {
    // Storage must show the state of the last good commit, with neither of the two failed writes
    // in part.
    auto meanwhile = open();
    EXPECT_EQ(meanwhile->GetInt("TotalCoins"), 15000);
    EXPECT_FALSE(meanwhile->HasKey("Car3Car_Mine3"));
  }

  unblock();
  game->Commit();
  EXPECT_FALSE(game->Dirty());
  // The two attempts are the commits made between block and unblock.
  EXPECT_TRUE(log.Contains("saving works again after 2 failed attempt(s)"));
  auto later = open();
  EXPECT_EQ(later->GetInt("TotalCoins"), 9000);
  EXPECT_EQ(later->GetInt("Car3Car_Mine3"), 1);
  EXPECT_EQ(later->GetInt("XPLevelCounter"), 10);

  // A new failure after recovery is reported again.
  block();
  game->SetInt("TotalCoins", 1);
  game->Commit();
  // One error line for each outage: the first was reported once in spite of two failures, and the
  // recovery made the store ready to report again.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  // Lets the store close on writable storage with its last change still pending, and lets the file
  // variant release its second connection.
  unblock();
}

// The stores and the two switches share one MemoryData, so flipping its flag affects the store
// that is already open.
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
  // The lambdas capture other by reference, so unblock ends the same connection that block opened.
  // The scenario blocks twice, and each time a new connection is made.
  FailedCommitIsRetried(
      log_, [&] { return OpenFile(); },
      [&] {
        ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, without any write to the file. A plain
        // BEGIN would take no lock until its first statement needed one.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
      },
      [&] {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        other = nullptr;
      });
}

// MemoryData counts the transactions, so the test can tell a commit that was skipped from one that
// wrote nothing new.
TEST_F(StoreTest, CommitWithNothingChangedDoesNoTransaction) {
  auto data = std::make_shared<MemoryData>();
  auto s = Store::InMemory(log_, data);
  s->Commit();
  EXPECT_EQ(data->transactions, 0);
  for (int i = 0; i < 50; ++i) s->SetInt(fmt::format("MISSION {}Unlocked", i), 1);
  s->Commit();
  EXPECT_EQ(data->transactions, 1);
  // Fifty keys went out in the single transaction counted above.
  EXPECT_EQ(data->committed.size(), 50u);
  s->Commit();
  EXPECT_EQ(data->transactions, 1);

  // Writing back what is already stored changes nothing; a different bit
  // pattern (or type) does.
  s->SetInt("MISSION 3Unlocked", 1);
  // The key is absent and would read as 0 anyway, yet storing 0 makes it present and so counts as
  // a change. It alone accounts for the second transaction.
  s->SetFloat("CurrentXpBar", 0.f);
  s->Commit();
  EXPECT_EQ(data->transactions, 2);
  s->SetFloat("CurrentXpBar", 0.f);
  EXPECT_FALSE(s->Dirty());
  // -0 equals 0 under ==, but its sign bit differs, so the store must not decide by == whether a
  // float has changed.
  s->SetFloat("CurrentXpBar", -0.f);
  EXPECT_TRUE(s->Dirty());
  s->Commit();
  // The text "1" in place of the int 1 is a change of type, even though both would print alike.
  s->SetString("MISSION 3Unlocked", "1");
  EXPECT_TRUE(s->Dirty());
}

// The order is by byte value, in which capitals come before small letters: "C" precedes "a". The
// keys are set in another order so that insertion order cannot pass for sorting.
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
  // Gets the full path of prefs.db in a directory that exists and is empty. It may leave a -wal
  // file beside it.
  std::function<void(const fs::path& db)> make;
};

// The list is built on the first call and kept for the rest of the run, so the returned reference
// stays valid.
const std::vector<Damage>& Damages() {
  static const std::vector<Damage> damages = {
      {"garbage bytes", [](const fs::path& db) { WriteBytes(db, "this is not a database\x01\x02\xff\n"); }},
      {"garbage the size of pages",
       [](const fs::path& db) {
         std::string bytes(8192, '\0');
         // Filler that is the same in every run: it starts 7, 138, 18 and repeats after 251 bytes.
         // Its 8192 bytes have the size of two 4096-byte pages but do not begin with SQLite's
         // header.
         for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
         WriteBytes(db, bytes);
       }},
      {"a prefs table of another shape", [](const fs::path& db) { Sql(db, "CREATE TABLE prefs(k TEXT, v TEXT); INSERT INTO prefs VALUES('a','b');"); }},
      {"a prefs table of another shape, its rows still in the log",
       [](const fs::path& db) {
         // The table is made on a connection that closes normally and so lands in the main file.
         // The insert that follows keeps its log, which leaves the row in -wal alone.
         Sql(db, "PRAGMA journal_mode=WAL; CREATE TABLE prefs(k TEXT, v TEXT);");
         Sql(db, "INSERT INTO prefs VALUES('a','b');", true);
         ASSERT_GT(fs::file_size(db.string() + "-wal"), 0u);
       }},
      {"another program's database", [](const fs::path& db) { Sql(db, "CREATE TABLE scores(n INTEGER); INSERT INTO scores VALUES(1);"); }},
      {"a store with corrupted pages",
       [](const fs::path& db) {
         {
           // The inner scope closes the store, which saves the 2000 rows before the bytes are
           // touched. Its own log keeps these lines out of the fixture's counts.
           Log quiet;
           auto s = Store::OpenFile(db.parent_path().string(), quiet);
           for (int i = 0; i < 2000; ++i) s->SetString(fmt::format("key{}", i), std::string(40, 'v'));
         }
         // Empties the log into the main file, so that no good copy of a page is left in -wal to
         // stand in for the ones overwritten below.
         Sql(db, "PRAGMA wal_checkpoint(TRUNCATE)");
         std::string bytes = ReadBytes(db);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Overwrites bytes 4104 to 12287, which is pages 2 and 3 apart from the first 8 bytes of
         // page 2. Page 1, with the file header and the root of the schema, stays whole, so the
         // harm lies behind a sound beginning.
         for (size_t i = 4096 + 8; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
         WriteBytes(db, bytes);
       }},
  };
  return damages;
}

// For each kind of damage, the moved file must hold the same bytes as before, a fresh store must
// take its place and save normally, and a later start must neither move nor report anything again.
TEST_F(StoreTest, DamagedFileIsMovedAsideUntouchedAndTheGameStartsEmpty) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.what);
    TearDown();
    SetUp();
    log_.Clear();
    d.make(DbPath());
    // Taken before the open, since the store may rename the file and put a new one under the old
    // name.
    const std::string before = ReadBytes(DbPath());
    const fs::path log = DbPath().string() + "-wal";
    const bool hasLog = fs::exists(log);
    // Without a log the expected content is "", which is also what ReadBytes gives for a missing
    // file, so one comparison below serves both situations.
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
    // Still the one line from the first open: the fresh file is read without complaint.
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
    EXPECT_EQ(ReadBytes(DamagedFiles(dir_)[0]), before);
  }
}

TEST_F(StoreTest, RepeatedDamageKeepsEveryMovedFile) {
  // Two damaged files within the same second must not share a name.
  WriteBytes(DbPath(), "first garbage");
  // Opens and closes at once; the open by itself moves the damaged file aside and leaves a fresh
  // one, which the next garbage then overwrites.
  OpenFile().reset();
  WriteBytes(DbPath(), "second garbage");
  WriteBytes(dir_ / "prefs.db-wal", "its log");
  OpenFile().reset();
  auto aside = DamagedFiles(dir_);
  ASSERT_EQ(aside.size(), 2u);
  // Compared as a set, because the names' sort order need not follow the order in which the files
  // were moved.
  std::set<std::string> contents = {ReadBytes(aside[0]), ReadBytes(aside[1])};
  EXPECT_EQ(contents, (std::set<std::string>{"first garbage", "second garbage"}));
  // The log went with its file, not left to be replayed into the fresh one.
  fs::path second = ReadBytes(aside[0]) == "second garbage" ? aside[0] : aside[1];
  EXPECT_EQ(ReadBytes(second.string() + "-wal"), "its log");
  // Had the old log stayed behind under the name prefs.db-wal, this open would be the one to meet
  // it.
  EXPECT_EQ(OpenFile()->Snapshot().size(), 0u);
}

// Each of the runs leaves a change to be saved on closing, so the whole cycle of open, save and
// close is repeated, not just the reading.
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
  // The path runs through a regular file, so no directory can be made there. This holds for root
  // too, where permissions would not stop anything.
  auto s = Store::OpenFile((dir_ / "file" / "data").string(), log_);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Location(), "memory");
  EXPECT_EQ(log_.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log_.Contains("will not be saved"));
  s->SetInt("TotalCoins", 15000);
  s->Commit();
  EXPECT_EQ(s->GetInt("TotalCoins"), 15000);
  // The obstacle must not be removed to make room for the directory.
  EXPECT_EQ(ReadBytes(dir_ / "file"), "a file where the directory should be");
}

// Neither "a" nor "b" exists yet, so more than one level has to be created.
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

// A bad row costs only itself: the other keys load, the file is not taken for damaged, and the row
// gets one warning. The rows are inserted through plain SQLite because the store's own setters
// could not produce them.
TEST_F(StoreTest, RowsTheGameCannotUseReadAsAbsentWithALineEachAndStayInTheFile) {
  struct Case {
    const char* what;
    const char* sql;
    const char* key;
    // A piece of the expected warning, which must name the key or the value so that the row can be
    // found.
    const char* line;
  };
  // The price 4294975096 is 2^32 + 7800, so cutting it to 32 bits would give a believable 7800; it
  // has to be refused instead. Likewise 1e39 lies beyond the largest float, about 3.4e38, and
  // would turn into infinity.
  const std::vector<Case> cases = {
      {"a row of unknown type", "INSERT INTO prefs(key, type, ivalue) VALUES('future', 9, 1)", "future",
       "the row 'future' has the unknown type 9"},
      {"cash holding text", "INSERT INTO prefs(key, type, ivalue) VALUES('TotalCoins', 1, 'lots')", "TotalCoins",
       "the row 'TotalCoins' is a whole-number row holding the text 'lots'"},
      {"a price beyond the int range", "INSERT INTO prefs(key, type, ivalue) VALUES('Car3SaleValue3', 1, 4294975096)",
       "Car3SaleValue3", "holds 4294975096, beyond the range of a whole number"},
      {"a position beyond the float range", "INSERT INTO prefs(key, type, fvalue) VALUES('posX', 2, 1e39)", "posX",
       "holds 1e+39, beyond the range of a number"},
      {"a number row holding nothing", "INSERT INTO prefs(key, type) VALUES('posY', 2)", "posY",
       "is a number row holding nothing"},
      {"a text row holding nothing", "INSERT INTO prefs(key, type) VALUES('OfficeName', 3)", "OfficeName",
       "is a text row holding nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    log_.Clear();
    {
      auto s = OpenFile();
      s->SetInt("XPLevelCounter", 30);
    }
    Sql(DbPath(), c.sql);
    const std::string before = ReadBytes(DbPath());
    {
      auto s = OpenFile();
      EXPECT_EQ(s->GetInt("XPLevelCounter"), 30);
      EXPECT_FALSE(s->HasKey(c.key));
      EXPECT_EQ(s->GetInt(c.key, -7), -7);
      EXPECT_EQ(log_.Count(c.line), 1) << c.line;
      EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
      // An unusable row is no trouble with the store as a whole, so the problem line stays empty.
      EXPECT_TRUE(s->problem().empty());
    }
    EXPECT_TRUE(DamagedFiles(dir_).empty());
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // Asks SQLite directly, because the store reports the key as absent whether or not the row is
    // still there.
    sqlite3_prepare_v2(h, "SELECT count(*) FROM prefs WHERE key = ?1", -1, &st, nullptr);
    // SQLITE_STATIC makes SQLite keep the pointer without copying the text, which is fine for a
    // literal that outlives the statement.
    sqlite3_bind_text(st, 1, c.key, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1) << "the row stays in the file";
    sqlite3_finalize(st);
    sqlite3_close(h);
  }
}

// A career worth keeping: 64 keys, 18200 cash.
void SaveCareer(const fs::path& dir) {
  // A log of its own, so that preparing the file adds nothing to the counts a test checks later.
  Log quiet;
  auto s = Store::OpenFile(dir.string(), quiet);
  s->SetInt("TotalCoins", 18200);
  for (int i = 0; i < 63; ++i) s->SetInt(fmt::format("Car{}Car_Mine{}", i, i), i % 2);
}

// The count matters as much as the cash: 63 car keys and TotalCoins make 64, so a leftover or a
// lost key shows.
void ExpectCareer(const Store& s) {
  EXPECT_EQ(s.GetInt("TotalCoins"), 18200);
  EXPECT_EQ(s.Snapshot().size(), 64u);
}

// What a store opened in a child process shows, sent back as one line.
struct ChildView {
  // Stays false when the pipe or the child's report fails, so that the default values are not
  // mistaken for a result.
  bool ran = false;
  std::string skipped;  // why the child could not set up its condition
  std::string location;
  bool readOnly = false, unsaved = false;
  // An empty store reads as 0, so -1 means that nothing was reported.
  int cash = -1;
  size_t keys = 0;
  int errors = 0, warnings = 0, notSavedLines = 0;
  std::string problem;
};

// Runs `setup` (limits, a lesser user) and then opens the store in `dir` in
// a child process; the child also writes one change and commits it, as a
// session would.
ChildView OpenInChild(const fs::path& dir, const std::function<std::string()>& setup) {
  // The child's limits and user change die with it, so the test process keeps its own. The report
  // comes back through a pipe as text, one field to a line.
  int fds[2];
  ChildView v;
  if (pipe(fds) != 0) return v;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string line;
    // An empty answer from setup means the condition is in place; any other text is the reason for
    // skipping and is sent back instead of a report.
    if (std::string why = setup(); !why.empty()) {
      line = "skip\n" + why;
    } else {
      Log log;
      auto s = Store::OpenFile(dir.string(), log);
      // Written down before the change below, so it shows the store as it was opened. The parent
      // reads the fields back in this same order, and the two lists must be changed together. The
      // free text of the problem comes last.
      line = fmt::format("ok\n{}\n{}\n{}\n{}\n{}\n{}\n{}\n{}\n{}", s->Location(), s->readOnly() ? 1 : 0,
                         s->unsaved() ? 1 : 0, s->GetInt("TotalCoins"), s->Snapshot().size(),
                         log.Count(LogLevel::Error), log.Count(LogLevel::Warning),
                         log.Count("changes will not be saved"), s->problem());
      // A store that cannot save must take this change without touching the file; the caller
      // compares the bytes afterwards.
      s->SetInt("TotalCoins", 1);
      s->Commit();
    }
    ssize_t n = write(fds[1], line.data(), line.size());
    (void)n;
    // _exit ends the child without running exit handlers or flushing the buffers it inherited, so
    // the test framework's state is not wound up a second time.
    _exit(0);
  }
  // The read loop ends when no write end of the pipe is open. If the parent kept its copy, it
  // would wait for ever.
  close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // Collects the ended child, so that none is left as a zombie between cases.
  waitpid(pid, &status, 0);
  std::istringstream in(text);
  std::string tag;
  std::getline(in, tag);
  if (tag == "skip") {
    std::getline(in, v.skipped);
    return v;
  }
  if (tag != "ok") return v;
  v.ran = true;
  std::string f;
  std::getline(in, v.location);
  // The comma runs the getline first, then turns the line just read into the flag.
  std::getline(in, f), v.readOnly = f == "1";
  std::getline(in, f), v.unsaved = f == "1";
  std::getline(in, f), v.cash = std::stoi(f);
  std::getline(in, f), v.keys = std::stoul(f);
  std::getline(in, f), v.errors = std::stoi(f);
  std::getline(in, f), v.warnings = std::stoi(f);
  std::getline(in, f), v.notSavedLines = std::stoi(f);
  std::getline(in, v.problem);
  return v;
}

// Root reads and writes any file, so the child gives up root for an
// ordinary user who meets the permissions as a player would.
std::string BecomeOrdinaryUser() {
  // Someone who is not root already meets the permissions, so there is nothing to give up.
  if (geteuid() != 0) return {};
  constexpr uid_t kNobody = 65534;
  // The group goes first: once setuid has dropped root, the process may no longer change its
  // group.
  if (setgid(kNobody) != 0 || setuid(kNobody) != 0) return "cannot become an ordinary user";
  return {};
}

// Failing to open is not the same as being damaged. The store must go on empty in memory, say why,
// and leave the file's bytes and name alone, since moving it aside would cost the player a good
// career over a passing condition.
TEST_F(StoreTest, AnOpenThatFailsForAReasonOutsideTheFileLeavesItInPlaceForTheNextStart) {
  struct Case {
    const char* what;
    // Opens the store under the condition and returns what it showed.
    std::function<ChildView(StoreTest&)> open;
    const char* reason;  // in the problem line
  };
  // Builds a case that runs in this process with the given condition laid on the file system. The
  // VFS is declared before the store and so outlives it, and it is gone when the lambda returns,
  // which lets the next start open normally.
  auto inProcess = [](testing_support::StoreFault fault) {
    return [fault](StoreTest& t) {
      testing_support::FaultVfs vfs(fault);
      auto s = t.OpenFile();
      ChildView v;
      v.ran = true;
      v.location = s->Location();
      v.readOnly = s->readOnly();
      v.unsaved = s->unsaved();
      v.cash = s->GetInt("TotalCoins");
      v.keys = s->Snapshot().size();
      v.errors = t.log_.Count(LogLevel::Error);
      v.problem = s->problem();
      // A change and a commit, as the child makes them too, to prove that nothing is written back
      // over the file that could not be read.
      s->SetInt("TotalCoins", 1);
      s->Commit();
      // Confirms that the condition really came up during the open and the commit.
      EXPECT_GT(vfs.injected(), 0);
      return v;
    };
  };
  const std::vector<Case> cases = {
      {"a disk I/O error", inProcess(testing_support::StoreFault::ReadError), "disk I/O error"},
      {"an open refused by the system", inProcess(testing_support::StoreFault::OpenDenied), "unable to open database file"},
      {"too few file descriptors",
       [](StoreTest& t) {
         return OpenInChild(t.dir_, [] {
           // Lowers the limit to 64 and then opens /dev/null until that fails, which leaves no
           // descriptor for the database. The pipe to the parent was opened earlier, so the report
           // still gets out.
           rlimit lim{64, 64};
           if (setrlimit(RLIMIT_NOFILE, &lim) != 0) return std::string("cannot lower the descriptor limit");
           while (open("/dev/null", O_RDONLY) >= 0) {
           }
           return std::string();
         });
       },
       "unable to open database file"},
      {"a file owned by another user that the player may not read",
       [](StoreTest& t) {
         // mkdtemp makes a directory for its owner alone. Opening it to others lets the child
         // reach the file, so that the refusal comes from the file and not from the folder.
         fs::permissions(t.dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
         fs::permissions(t.DbPath(), fs::perms::owner_read | fs::perms::owner_write);
         return OpenInChild(t.dir_, [] {
           // When the test does not run as root, the file belongs to the very user who opens it
           // and its permissions would refuse nothing.
           if (geteuid() != 0) return std::string("the file must belong to someone else: runs as root only");
           return BecomeOrdinaryUser();
         });
       },
       "unable to open database file"},
      {"a folder where the file belongs",
       [](StoreTest& t) {
         // Puts the career under another name while a folder takes its place, then swaps them back
         // so that the caller finds the same bytes under the old name.
         fs::rename(t.DbPath(), t.dir_ / "career.db");
         fs::create_directory(t.DbPath());
         auto s = t.OpenFile();
         ChildView v{true, "", s->Location(), s->readOnly(), s->unsaved(), s->GetInt("TotalCoins"),
                     s->Snapshot().size(), t.log_.Count(LogLevel::Error), 0, 0, s->problem()};
         // Closes the store before its path is given back to the real file.
         s.reset();
         // Removes a folder only if it is empty, so it also fails should the store have put
         // something inside.
         fs::remove(t.DbPath());
         fs::rename(t.dir_ / "career.db", t.DbPath());
         return v;
       },
       "a folder stands where the file belongs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    log_.Clear();
    SaveCareer(dir_);
    const std::string before = ReadBytes(DbPath());
    ChildView v = c.open(*this);
    // A condition that cannot be made here skips this one case with a printed note, and the others
    // still run.
    if (!v.skipped.empty()) {
      std::cout << "[  SKIPPED ] " << c.what << ": " << v.skipped << "\n";
      continue;
    }
    ASSERT_TRUE(v.ran);
    EXPECT_EQ(v.location, "memory");
    // unsaved and readOnly tell two situations apart: here nothing could be read and progress
    // lives in memory, whereas a read-only store shows the saved file.
    EXPECT_TRUE(v.unsaved);
    EXPECT_FALSE(v.readOnly);
    EXPECT_EQ(v.keys, 0u);
    EXPECT_EQ(v.errors, 1);
    EXPECT_NE(v.problem.find(DbPath().string()), std::string::npos) << v.problem;
    EXPECT_NE(v.problem.find(c.reason), std::string::npos) << v.problem;
    EXPECT_TRUE(DamagedFiles(dir_).empty());
    EXPECT_EQ(ReadBytes(DbPath()), before) << "the file is left as it was";
    // The next start, the condition gone, is the same career.
    auto next = OpenFile();
    ExpectCareer(*next);
    EXPECT_TRUE(next->problem().empty());
  }
}

// Unlike the failed opens above, the file can be read here, so the store must show all 64 keys,
// keep the file as its location and give one warning line about saving instead of an error.
TEST_F(StoreTest, AStoreThatReadsButCannotBeWrittenShowsTheSavedProgressAndSaysSoOnce) {
  struct Case {
    const char* what;
    // Covers a file that permits writing inside a folder that does not. SQLite keeps its log files
    // beside the database, so write access to the file alone is not enough.
    bool fileToOrdinaryUser;  // the file itself may be written
  };
  const std::vector<Case> cases = {
      {"a read-only folder and file", false},
      {"a read-only folder around a writable file", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SaveCareer(dir_);
    const std::string before = ReadBytes(DbPath());
    const auto readable = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(DbPath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read |
                                  (c.fileToOrdinaryUser ? fs::perms::owner_write : fs::perms::none));
    // Only root can give the file away. Otherwise it already belongs to the user who will open it,
    // and the owner's write bit is sufficient.
    if (c.fileToOrdinaryUser && geteuid() == 0 && chown(DbPath().c_str(), 65534, 65534) != 0) FAIL();
    fs::permissions(dir_, readable);
    ChildView v = OpenInChild(dir_, [] { return BecomeOrdinaryUser(); });
    // Given back before anything else, because the later open and TearDown's removal both need a
    // writable folder.
    fs::permissions(dir_, fs::perms::owner_all);
    if (!v.skipped.empty()) {
      std::cout << "[  SKIPPED ] " << c.what << ": " << v.skipped << "\n";
      continue;
    }
    ASSERT_TRUE(v.ran);
    EXPECT_EQ(v.location, DbPath().string());
    EXPECT_TRUE(v.readOnly);
    EXPECT_FALSE(v.unsaved);
    EXPECT_EQ(v.cash, 18200);
    EXPECT_EQ(v.keys, 64u);
    EXPECT_EQ(v.errors, 0);
    EXPECT_EQ(v.notSavedLines, 1);
    EXPECT_NE(v.problem.find(DbPath().string()), std::string::npos) << v.problem;
    EXPECT_EQ(ReadBytes(DbPath()), before) << "the change of the session stays in memory";
    EXPECT_TRUE(DamagedFiles(dir_).empty());
    auto next = OpenFile();
    ExpectCareer(*next);
  }
}


// A long drive: a change committed every frame, far past the length at which
// the log is folded back into the file. The log is checkpointed and started
// afresh by the worker, so the game's thread never asks the disk to sync,
// the log stays near its checkpoint length, and a restart reads everything.
TEST_F(StoreTest, TheLogIsCheckpointedOffTheGameThreadSoNoFrameWaitsForTheDisk) {
  // Injects nothing and serves to count syncs, those of this thread apart from those of others. It
  // is set up before the backend opens the file.
  testing_support::FaultVfs watch(testing_support::StoreFault::None);
  const std::string path = DbPath().string();
  SqliteBackend::OpenResult opened = SqliteBackend::Open(path);
  ASSERT_TRUE(opened.backend) << opened.error;
  // Taken before the backend is moved into the store, which owns it from then on; the pointer is
  // good until store.reset().
  SqliteBackend* backend = opened.backend.get();
  auto store = std::make_unique<Store>(std::move(opened.backend), log_);
  // Opening may sync on this thread, so the check at the end compares with this count and not with
  // zero.
  const int syncsAtOpen = watch.syncsHere();

  constexpr int kRounds = 3;
  // The bound checked below is twice kCheckpointPagesAtOnce entries of the log, each a 4096-byte
  // page with its 24-byte frame header.
  uintmax_t longestLog = 0;
  double now = 0;
  int value = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int done = backend->checkpoints();
    // A round lasts until the worker has finished one more checkpoint, however many frames that
    // takes.
    for (int frame = 0; backend->checkpoints() == done; ++frame) {
      // Turns a checkpoint that does not come into a failure instead of an endless loop.
      ASSERT_LT(frame, 4 * SqliteBackend::kCheckpointPagesAtOnce) << "no checkpoint in round " << round;
      ++value;
      // An ordinary changed value forces a commit in this frame, so the log grows with every pass;
      // the gauge written next goes along with it.
      store->SetInt("TotalCoins", value);
      store->SetFloatOften("Car3Car_Fuel3", static_cast<float>(value));
      store->CommitFrame(now += 1.0 / 60.0);
      std::error_code ec;
      longestLog = std::max(longestLog, fs::file_size(path + "-wal", ec));
      // The frames of a game come a few milliseconds apart.
      if (frame >= SqliteBackend::kCheckpointPages) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  EXPECT_EQ(watch.syncsHere(), syncsAtOpen) << "a frame's commit synced the disk on the game's thread";
  EXPECT_GE(watch.syncsElsewhere(), kRounds) << "the worker syncs what it checkpoints";
  // A commit writes a page or two; the log is reused from its start after
  // each checkpoint instead of growing with the drive.
  EXPECT_LT(longestLog, uintmax_t{2} * SqliteBackend::kCheckpointPagesAtOnce * (4096 + 24)) << "the log grew on";
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
  store->Commit();
  EXPECT_FALSE(store->Dirty());
  // Closes the file, so that what follows is read by a truly new store.
  store.reset();

  auto again = OpenFile();
  EXPECT_EQ(again->GetInt("TotalCoins"), value);
  EXPECT_EQ(again->GetFloat("Car3Car_Fuel3"), static_cast<float>(value));
  EXPECT_TRUE(DamagedFiles(dir_).empty());
}

// The cash another reader of the file sees: what has been committed to it.
int CoinsOnFile(const fs::path& db) {
  // Looks through a connection of its own, so rows that the backend still holds back do not show.
  // The answer is -1 if the file cannot be opened or the key has no row.
  sqlite3* h = nullptr;
  int coins = -1;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT ivalue FROM prefs WHERE key = 'TotalCoins'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      coins = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  // SQLite usually hands out a handle even when the open fails, so it is closed on both paths;
  // closing null does nothing.
  sqlite3_close(h);
  return coins;
}

// The game's frames while the worker checkpoints on a disk that is slow to
// sync: a sync off the game's thread waits at the VFS's gate for as long as
// the test keeps it closed.
class SlowCheckpointTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    SqliteBackend::OpenResult opened = SqliteBackend::Open(DbPath().string());
    ASSERT_TRUE(opened.backend) << opened.error;
    // Kept for checkpoints(), which the test asks of the backend directly; the store takes
    // ownership in the next line.
    backend_ = opened.backend.get();
    store_ = std::make_unique<Store>(std::move(opened.backend), log_);
  }
  void TearDown() override {
    // The order matters: the gate opens first so that no worker is still waiting at it when the
    // store ends, and the store ends before its directory is deleted.
    watch_.OpenGate();
    store_.reset();
    StoreTest::TearDown();
  }
  // One frame that earns a coin; its seconds of real time.
  double Frame() {
    store_->SetInt("TotalCoins", ++coins_);
    // Only the commit is timed, since that is where a frame could come to wait for the disk.
    const auto start = std::chrono::steady_clock::now();
    store_->CommitFrame(now_ += 1.0 / 60.0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Frames until the worker, checkpointing, holds the file at the gate.
  void PlayUntilTheWorkerHoldsTheFile() {
    // The gate must be closed before the frames that bring on a checkpoint, or the worker could
    // pass it unseen. The assertion below returns from this helper alone, which is why callers
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    watch_.CloseGate();
    for (int frame = 0; watch_.waitingAtGate() == 0; ++frame) {
      ASSERT_LT(frame, 4 * SqliteBackend::kCheckpointPagesAtOnce) << "no checkpoint came";
      Frame();
      if (frame >= SqliteBackend::kCheckpointPages) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  // Opens the gate from another thread after `delay`, as the disk
  // finishing, or sooner when the test is done with it.
  std::jthread OpenGateAfter(std::chrono::milliseconds delay) {
    return std::jthread([this, delay](std::stop_token stop) {
      std::mutex m;
      std::condition_variable_any cv;
      std::unique_lock<std::mutex> lock(m);
      // The predicate is false throughout, so the wait ends by the delay or by a stop request, and
      // the gate opens either way. A jthread asks for the stop and joins when destroyed, so the
      // caller must keep the result in a variable: a discarded one would open the gate at once.
      cv.wait_for(lock, stop, delay, [] { return false; });
      watch_.OpenGate();
    });
  }

  // Declared before store_, so it is destroyed after it and is still there for the store's last
  // writes.
  testing_support::FaultVfs watch_{testing_support::StoreFault::None};
  // Not owned; it dangles once store_ is reset.
  SqliteBackend* backend_ = nullptr;
  std::unique_ptr<Store> store_;
  // Goes up by one a frame, so comparing it with the file tells how far the saving has come.
  int coins_ = 0;
  // The game clock given to CommitFrame. It moves 1/60 second a frame, whatever the real time
  // taken.
  double now_ = 0;
};

TEST_F(SlowCheckpointTest, AFrameThatComesWhileTheWorkerSyncsGoesOnAndItsStateReachesTheFileWithTheNext) {
  ASSERT_NO_FATAL_FAILURE(PlayUntilTheWorkerHoldsTheFile());
  // The baseline: the file must still show this number after the frames played against the closed
  // gate.
  const int onFile = CoinsOnFile(DbPath());
  ASSERT_GT(onFile, 0);
  // Were a frame to wait for the worker, it would wait until the gate opens.
  auto disk = OpenGateAfter(std::chrono::seconds(5));
  double slowest = 0;
  // A frame that waited would take close to the gate's 5 seconds, so a limit of 1 second tells the
  // two apart even on a slow machine.
  for (int frame = 0; frame < 20; ++frame) slowest = std::max(slowest, Frame());
  EXPECT_LT(slowest, 1.0) << "a frame waited for the worker's sync";
  EXPECT_EQ(CoinsOnFile(DbPath()), onFile) << "nothing reaches the file while the worker holds it";
  EXPECT_EQ(store_->GetInt("TotalCoins"), coins_);
  EXPECT_FALSE(store_->Dirty()) << "the held frames are the backend's to write";

  watch_.OpenGate();
  const int checkpointed = backend_->checkpoints();
  while (backend_->checkpoints() == checkpointed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The held rows are written along with this frame's own, so the file jumps straight to the
  // newest count.
  Frame();
  EXPECT_EQ(CoinsOnFile(DbPath()), coins_) << "the held state and the next frame's are on the file";
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(SlowCheckpointTest, RowsHeldAtQuitReachTheFile) {
  ASSERT_NO_FATAL_FAILURE(PlayUntilTheWorkerHoldsTheFile());
  // With the worker holding the file, these five frames leave their rows with the backend and not
  // on disk.
  for (int frame = 0; frame < 5; ++frame) Frame();
  watch_.OpenGate();
  // Closing the store has to write what is held, as there is no next frame to carry it.
  store_.reset();
  EXPECT_EQ(CoinsOnFile(DbPath()), coins_);
  EXPECT_EQ(OpenFile()->GetInt("TotalCoins"), coins_);
}

TEST_F(SlowCheckpointTest, RowsHeldTooLongMakeTheNextFrameWaitForTheFile) {
  ASSERT_NO_FATAL_FAILURE(PlayUntilTheWorkerHoldsTheFile());
  // Leaves a row with the backend, from which the time of holding runs.
  Frame();
  // A real sleep, because the game clock does not move between frames; the extra 50 ms put the row
  // clearly past the limit.
  std::this_thread::sleep_for(SqliteBackend::kLongestHold + std::chrono::milliseconds(50));
  auto disk = OpenGateAfter(std::chrono::milliseconds(300));
  // The gate opens after about 300 ms, so a frame that waits for it takes more than 0.2 s, while
  // one that went on would be back almost at once.
  EXPECT_GT(Frame(), 0.2) << "the frame went on with rows held past the limit";
  EXPECT_EQ(CoinsOnFile(DbPath()), coins_) << "what the player did is on the file within a second";
}

// A behaviour that writes, every frame, what the game keeps writing while it
// plays: a setting that does not change, and a gauge that does.
struct EveryFrameWriter : Behaviour {
  // Off at first, so a test can first measure frames in which no value changes.
  bool gaugeRuns = false;
  float gauge = 40.f;
  void Update() override {
    prefs().SetInt("QualityLevel", 2);
    prefs().SetString("OfficeName", "Dealer");
    if (gaugeRuns) {
      gauge -= 0.01f;
      // SetFloatOften lets the value be held back for a while instead of forcing a commit in each
      // frame as SetInt does on a change.
      prefs().SetFloatOften("CarFuel0", gauge);
    }
  }
};

struct StoreFramesTest : ::testing::Test {
  // Shared with the store and kept by the fixture, so the committed values can still be read after
  // the engine is gone.
  std::shared_ptr<MemoryData> data = std::make_shared<MemoryData>();
  std::unique_ptr<Engine> e;
  EveryFrameWriter* writer = nullptr;
  void SetUp() override {
    EngineOptions o;
    o.openStore = [this](Log& log) { return Store::InMemory(log, data); };
    e = std::make_unique<Engine>(std::move(o));
    // Two scenes with the same content, so that a scene change has somewhere to go. Each load
    // points writer at the component of the new scene.
    for (int i = 0; i < 2; ++i)
      e->scenes().Register(i, i == 0 ? "Road" : "Garage",
                           [this](Scene& s) { writer = s.CreateObject("Writer")->AddComponent<EveryFrameWriter>(); });
    e->scenes().LoadNow(0);
  }
  // Reads the committed values behind the store's back. An absent key gives -1, which the gauge,
  // starting from 40, does not reach in these tests; a value of another type would make std::get
  // throw.
  float OnDisk(const std::string& key) {
    auto it = data->committed.find(key);
    return it == data->committed.end() ? -1.f : std::get<float>(it->second);
  }
};

TEST_F(StoreFramesTest, FramesThatChangeNothingCommitNothing) {
  // The first frame stores values that were absent, so the count for idle frames starts after it.
  e->RunFrames(1);
  const int first = data->transactions;
  EXPECT_EQ(first, 1) << "the first frame saves the two settings";
  e->RunFrames(300);
  EXPECT_EQ(data->transactions, first) << "writing back the same values every frame is no change";
}

TEST_F(StoreFramesTest, AGaugeSetEveryFrameReachesTheDiskAFewTimesASecondAndOnEveryHandOver) {
  e->RunFrames(1);
  const int first = data->transactions;
  writer->gaugeRuns = true;
  e->RunFrames(600);  // ten seconds at 60 fps
  // Ten seconds hold 40 quarters of a second, and one commit more may fall at the edge, hence the
  // upper limit of 41. The lower limit of 30 leaves slack but still shows that the gauge is saved
  // regularly.
  const int perTenSeconds = data->transactions - first;
  EXPECT_GE(perTenSeconds, 30);
  EXPECT_LE(perTenSeconds, 41) << "at most one commit per quarter second";
  // Read back at once; on disk never more than a quarter second behind.
  EXPECT_FLOAT_EQ(e->prefs().GetFloat("CarFuel0"), writer->gauge);
  // The gauge falls, so the value on disk is the higher one. A quarter second is 15 frames of 0.01
  // each, and the sixteenth allows for rounding and the frame in progress.
  EXPECT_LE(OnDisk("CarFuel0") - writer->gauge, 0.01f * 16);

  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"pause", [&] { e->application().SetPaused(true); }},
      {"focus loss", [&] { e->application().SetFocus(false); }},
      {"scene change", [&] { e->scenes().LoadNow(1); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    writer->gaugeRuns = true;
    // Called directly, outside a frame, so the new value is set but no end of frame commits it.
    // Holding() confirms that it is waiting.
    writer->Update();
    ASSERT_TRUE(e->prefs().Holding());
    // Copied before the act, because the scene change replaces writer with one whose gauge starts
    // at 40 again.
    const float before = writer->gauge;
    c.act();
    EXPECT_EQ(OnDisk("CarFuel0"), before);
    EXPECT_FALSE(e->prefs().Dirty());
    // Undoes the pause and the focus loss, so that the next case starts from a running game.
    e->application().SetPaused(false);
    e->application().SetFocus(true);
  }
  // Quit: the engine's end commits the last value.
  writer->gaugeRuns = true;
  writer->Update();
  // Copied because the writer goes away with the engine.
  const float last = writer->gauge;
  e.reset();
  EXPECT_EQ(OnDisk("CarFuel0"), last);
}

// Once a commit is due anyway, the held gauge costs no transaction of its own: the count rises by
// one while both changes are saved.
TEST_F(StoreFramesTest, AnOrdinaryChangeTakesTheHeldGaugeAlongInTheSameFrame) {
  e->RunFrames(1);
  writer->gaugeRuns = true;
  e->RunFrames(30);
  const int before = data->transactions;
  e->prefs().SetInt("TotalCash", 500);
  writer->Update();
  // The frame runs Update once more, so the gauge falls again after the direct call; the disk must
  // hold this latest value.
  e->Frame(1 / 60.0);
  EXPECT_EQ(data->transactions, before + 1);
  EXPECT_EQ(OnDisk("CarFuel0"), writer->gauge);
}

}  // namespace
}  // namespace engine
