#pragma once
// The preference store on disk: one SQLite file,
//   prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, ivalue INTEGER,
//         fvalue REAL, svalue TEXT)
// in WAL mode with synchronous=NORMAL, so a commit is an append to the log
// with no fsync, and a crash or power cut loses at most the last commits but
// never leaves half of one.
//
// `type` is a StoreType code. An int lives in ivalue, a string in svalue. A
// float lives in fvalue as REAL and also, as its 32-bit pattern, in ivalue:
// SQLite turns a NaN into NULL and writes -0.0 back as 0.0, and the pattern
// brings both back exactly. A reader that finds fvalue and the pattern
// disagreeing (the file edited by hand) believes fvalue.
//
// The log is checkpointed into the file off the game's thread: the game's
// connection never checkpoints (its automatic checkpoint is off), and once
// the log passes kCheckpointPages a worker thread with a second connection
// (opened with the first, while the game loads) copies it into the file and
// starts the log afresh, with the fsyncs that takes, right after the
// commit that asked for it. A frame's commit that comes while the worker is
// at it is held in memory, as the state it makes, and goes to the file with
// the next frame's commit in one transaction: the file then holds the later
// state, which the session would have committed anyway, so the states on
// disk are the same whatever the worker's timing, and no frame waits for the
// disk. Rows are held for at most kLongestHold; a commit after that waits
// for the worker, so what the player did still reaches the file within a
// second. When no second connection can be opened, the game's connection
// checkpoints itself as SQLite does by default.
//
// Keys and values only ever reach SQL as bound parameters.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/store/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteBackend : public StoreBackend {
 public:
  struct OpenResult {
    std::unique_ptr<SqliteBackend> backend;  // null on failure
    std::string error;
    // SQLite read the file and found it is no store of ours: not a database,
    // damaged pages, another program's tables. Only such a file may be moved
    // aside; any other failure (I/O error, no file descriptor left, no right
    // to read, a lock) says nothing about the saved progress in it.
    bool malformed = false;
    // Opened, but the file or its folder cannot be written: the saved
    // progress reads, changes stay in memory. `readOnlyReason` says why.
    bool readOnly = false;
    std::string readOnlyReason;
    // Worth a warning each, though the store opened (rows that could not be
    // used, a journal mode other than WAL).
    std::vector<std::string> notices;
  };

  // Opens `path`, creating an empty store when the file is missing, checks it
  // and reads every row. When it cannot be opened for writing it is opened
  // read-only. A file that fails is left exactly as it was.
  static OpenResult Open(const std::string& path);

  ~SqliteBackend() override;
  SqliteBackend(const SqliteBackend&) = delete;
  SqliteBackend& operator=(const SqliteBackend&) = delete;

  bool Load(StoreRows& rows, std::string& error) override;
  bool Commit(std::span<const StoreRow> rows, std::string& error) override;
  Outcome CommitUnlessBusy(std::span<const StoreRow> rows, std::string& error, double now) override;
  void Close() override;

  // The log's length (in pages) at which the worker checkpoints it. A game
  // commits a page or two a few times a second, and its log is checkpointed
  // short, so a checkpoint holds the disk (and a core the game may share)
  // only briefly. A log that grows faster is checkpointed at most once in
  // kCheckpointSpacing of the frames' clock (so a benchmark that runs the
  // game faster than real time sees the game's pace), and at the latest at
  // SQLite's own default length,
  // so the store syncs the disk no more often than SQLite would on its own
  // (a checkpoint takes three syncs).
  static constexpr int kCheckpointPages = 100;
  static constexpr int kCheckpointPagesAtOnce = 1000;
  static constexpr double kCheckpointSpacing = 1.0;  // seconds
  // How long a frame's rows may wait in memory for the worker, in real
  // time: the store commits a quarter second apart, so with this the file
  // is never more than a second behind the game.
  static constexpr std::chrono::milliseconds kLongestHold{500};
  // Checkpoints the worker has finished, for tests.
  int checkpoints() const;
  std::string Location() const override { return path_; }
  bool ReadOnly() const override { return readOnly_; }

 private:
  enum class Mode { ReadWrite, ReadOnly, Immutable };
  explicit SqliteBackend(std::string path);
  static OpenResult OpenAs(const std::string& path, Mode mode);
  std::string ErrorText(const char* what) const;
  // The transaction itself; the caller holds writes_.
  bool CommitRows(std::span<const StoreRow> rows, std::string& error);
  // Adds `rows` to the held state, a later value replacing an earlier one.
  void Hold(std::span<const StoreRow> rows);
  // `rows` added to the held state and all of it committed; the caller
  // holds writes_. On failure everything stays held.
  bool CommitWithHeld(std::span<const StoreRow> rows, std::string& error);
  void AfterCommit();
  static int OnLogWritten(void* self, sqlite3* db, const char* name, int pages);
  class Checkpointer;

  std::string path_;
  bool readOnly_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  StoreRows loaded_;  // read while checking the file, handed over by Load()
  // Held by every write transaction on the file of this process: the game's
  // commits and the worker's checkpoint, so neither waits on the other's
  // disk work unseen.
  std::mutex writes_;
  int logPages_ = 0;                  // the log's length after the last commit
  double frameTime_ = 0;              // the latest frame's clock
  double lastCheckpoint_ = -1e300;    // when one was last asked for, on that clock
  std::unique_ptr<Checkpointer> checkpointer_;  // null: SQLite checkpoints on commit
  // The rows held while the worker had the file. Their first heldCount_
  // entries are live; the rest keep their room for the next hold.
  struct HeldRow {
    std::string key;
    StoreValue value;
  };
  std::vector<HeldRow> held_;
  size_t heldCount_ = 0;
  std::vector<StoreRow> heldRows_;  // held_ as rows, for the transaction
  std::chrono::steady_clock::time_point heldSince_;
};

}  // namespace engine
