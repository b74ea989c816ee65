// The real program on a store that is damaged, or on a healthy one the
// machine will not let it use: a damaged file is set aside and the game
// starts afresh; a healthy one is never set aside -- a read-only folder
// shows the career, and a store that cannot be opened at all fails a
// headless run with one line naming the path and the reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramOutcome;
using testing_support::ReadFile;

// Opening with trunc drops the former contents, so shorter bytes leave no old tail behind, and
// binary mode writes them unaltered. The stream is a temporary that closes at the end of the
// statement, so the file is complete when the caller goes on.
void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes; }

// Goes to SQLite directly, past engine::Store, so a test can checkpoint the store or build a
// schema of its own. sqlite3_open creates a missing file, which the foreign schema case relies on
// after removing the saved one.
void Sql(const fs::path& db, const char* sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
  sqlite3_close(h);
}

// A career worth keeping: 64 keys, 18200 cash.
void SaveCareer(const fs::path& dir) {
  engine::Log quiet;
  auto s = engine::Store::OpenFile(dir.string(), quiet);
  s->SetInt("TotalCoins", 18200);
  // Odd numbers get 1 and even ones 0, so Car61Car_Mine61 holds 1; the tests below look for that
  // key.
  for (int i = 0; i < 63; ++i) s->SetInt("Car" + std::to_string(i) + "Car_Mine" + std::to_string(i), i % 2);
}

int MovedAside(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // The write-ahead log and shared-memory companions are skipped, so a store set aside together
    // with both counts as one, not three.
    if (name.starts_with("prefs.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) ++n;
  }
  return n;
}

// The program as an ordinary user when the test runs as root (who may write
// anything), so folder permissions mean what they mean for a player.
ProgramOutcome RunAsPlayer(const fs::path& dir, const std::vector<std::string>& args) {
  ProgramOutcome o;
  const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
    // The group goes first, because a process that has given up root may no longer change its
    // group. Exit code 126 is what the caller turns into a skipped test. The child leaves by _exit
    // so that it runs none of the exit handlers it shares with the test process.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    // Opened after the change of user, so `dir` must be writable for that user.
    int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fo < 0 || fe < 0) _exit(127);
    dup2(fo, 1);
    dup2(fe, 2);
    std::vector<std::string> all{DEALERSHIP_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv holds pointers into the strings of `all`, which must not change from here until execv.
    // execv returns only when it fails, so the 127 after it means the program never started.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(DEALERSHIP_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal becomes 128 plus its number, so SIGSEGV, 11, reads as 139 and cannot pass
  // for a clean exit.
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = ReadFile(out);
  o.err = ReadFile(err);
  return o;
}

// The script and output files lie beside `data`, not in it, so the folder that MovedAside scans
// holds the store alone. The tests call TearDown and SetUp again at the head of each case, which
// gives every case a new folder and still leaves one for the final TearDown.
struct DamagedStoreTest : ::testing::Test {
  fs::path dir, data, script;
  void SetUp() override {
    dir = testing_support::MakeTempDir("dealership-damaged");
    data = dir / "data";
    fs::create_directories(data);
    script = dir / "check.txt";
  }
  void TearDown() override {
    std::error_code ec;
    // The read-only case takes away the write permission that deleting the folder's entries needs,
    // so it is given back first. The error_code forms keep a failed cleanup from throwing.
    fs::permissions(data, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  ProgramOutcome Play(const std::string& commands) {
    std::ofstream(script) << commands;
    return testing_support::RunDealership(dir, {"--headless", "--data-dir", data.string(), "--seed", "3", "--script",
                                                script.string()});
  }
};

}  // namespace

TEST_F(DamagedStoreTest, ADamagedFileIsSetAsideAndTheGameStartsAfresh) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& db)> damage;
  };
  const std::vector<Case> cases = {
      {"a truncated file",
       [](const fs::path& db) {
         std::string bytes = ReadFile(db);
         WriteBytes(db, bytes.substr(0, bytes.size() / 3));
       }},
      {"random bytes",
       [](const fs::path& db) {
         std::string bytes(12288, '\0');
         uint32_t x = 2463534242u;
         // A xorshift generator with a fixed start gives the same bytes on every run. The start
         // must not be zero, since shifts and xors of zero stay zero. The comma expression yields
         // the last x, whose low byte is kept.
         for (char& c : bytes) c = static_cast<char>((x ^= x << 13, x ^= x >> 17, x ^= x << 5) & 0xff);
         WriteBytes(db, bytes);
       }},
      {"another program's schema",
       [](const fs::path& db) {
         // With the old file gone, Sql makes a sound SQLite database that merely has the wrong
         // tables, so the damage here is in the schema and not in the bytes.
         fs::remove(db);
         Sql(db, "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 3);");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SaveCareer(data);
    // Many pages, so that a third of the file cuts into the table.
    {
      engine::Log quiet;
      auto s = engine::Store::OpenFile(data.string(), quiet);
      for (int i = 0; i < 400; ++i) s->SetString("filler" + std::to_string(i), std::string(60, 'x'));
    }
    // Moves everything from the write-ahead log into prefs.db and empties the log. Otherwise good
    // pages could survive in the log and the damage would not reach the whole career.
    Sql(data / "prefs.db", "PRAGMA wal_checkpoint(TRUNCATE)");
    c.damage(data / "prefs.db");
    ProgramOutcome o = Play("frames 5\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(MovedAside(data), 1);
    EXPECT_NE(o.err.find("moved aside to"), std::string::npos) << o.err;
    engine::Log quiet;
    // Asks for the key and not its value, because every saved career has this key, whatever number
    // it holds.
    EXPECT_FALSE(engine::Store::OpenFile(data.string(), quiet)->HasKey("Car61Car_Mine61")) << "a fresh career";
  }
}

TEST_F(DamagedStoreTest, AHealthyStoreIsNeverSetAside) {
  struct Case {
    const char* what;
    std::function<void(DamagedStoreTest&)> make;
    // Chooses RunAsPlayer over the ordinary runner and turns on the checks for the read-only
    // warning.
    bool asPlayer;
  };
  const std::vector<Case> cases = {
      {"garbage in the write-ahead log",
       [](DamagedStoreTest& t) { WriteBytes(t.data / "prefs.db-wal", std::string(5000, '\x5a')); }, false},
      {"a read-only folder",
       [](DamagedStoreTest& t) {
         // Read and execute let the files be listed and opened; without write, no file can be
         // created or renamed in the folder. Root is not bound by this, hence the run as a player.
         fs::permissions(t.data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         fs::permissions(t.dir, fs::perms::all);  // the player writes the run's output files
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SaveCareer(data);
    c.make(*this);
    std::ofstream(script) << "expect-pref TotalCoins 18200\nexpect-pref Car61Car_Mine61 1\nframes 5\n";
    // The script was written by the test's own user, and the player must be able to read it.
    fs::permissions(script, fs::perms::all);
    const std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--seed", "3", "--script",
                                           script.string()};
    ProgramOutcome o = c.asPlayer ? RunAsPlayer(dir, args) : testing_support::RunDealership(dir, args);
    // GTEST_SKIP returns from the whole test, not just this case. The player case stands last, so
    // the one before it has already been checked.
    if (o.exitCode == 126) GTEST_SKIP() << "cannot run as an ordinary user";
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(MovedAside(data), 0);
    if (c.asPlayer) {
      EXPECT_NE(o.err.find("changes will not be saved"), std::string::npos) << o.err;
      EXPECT_EQ(o.err.find("[error]"), std::string::npos) << o.err;
    }
  }
}

TEST_F(DamagedStoreTest, AStoreThatCannotBeOpenedFailsAHeadlessRunWithOneLineAndStaysForTheNextStart) {
  struct Case {
    const char* what;
    // The folder returned need not be t.data: the second case passes a path beneath a plain file
    // and leaves the career in t.data alone.
    std::function<std::string(DamagedStoreTest&)> make;  // gives the data folder to pass
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a folder where the store file belongs",
       [](DamagedStoreTest& t) {
         // The career is moved out of `data` first, both to free its name for the folder and to
         // have it at hand for the second start below.
         fs::rename(t.data / "prefs.db", t.dir / "career.db");
         fs::create_directory(t.data / "prefs.db");
         return t.data.string();
       },
       "a folder stands where the file belongs"},
      {"a data folder that cannot be made",
       [](DamagedStoreTest& t) {
         // No folder can be created beneath a regular file, whatever the user's rights, so this
         // case holds for root too.
         WriteBytes(t.dir / "plain-file", "not a folder");
         return (t.dir / "plain-file" / "data").string();
       },
       "cannot create the data folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SaveCareer(data);
    const std::string folder = c.make(*this);
    std::ofstream(script) << "frames 5\n";
    ProgramOutcome o = testing_support::RunDealership(
        dir, {"--headless", "--data-dir", folder, "--seed", "3", "--script", script.string()});
    EXPECT_EQ(o.exitCode, 5);
    // Counting newlines demands exactly one finished line; a second message or a missing line end
    // fails.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(o.err.find(folder), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
    EXPECT_EQ(MovedAside(data), 0);
    EXPECT_TRUE(o.out.empty()) << "nothing was played";
    if (fs::exists(dir / "career.db")) {
      // Once the folder is gone from the file's place, the career is there.
      fs::remove(data / "prefs.db");
      fs::rename(dir / "career.db", data / "prefs.db");
      ProgramOutcome again = Play("expect-pref TotalCoins 18200\n");
      EXPECT_EQ(again.exitCode, 0) << again.err;
    }
  }
}
