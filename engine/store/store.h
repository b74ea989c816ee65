#pragma once
// The preference store: a flat, persistent map from string keys to an int, a
// float or a string. It is everything the game remembers between sessions and
// everything one scene hands to the next.
//
// The map in memory is the authority for reads, so a read never touches the
// disk and never allocates. A set changes the map at once and marks the key
// dirty; Commit() writes every dirty key in one transaction. The engine calls
// CommitFrame() at the end of every frame and Commit() on quit, pause, scene
// change and when the window loses focus, so a crash loses at most the frame
// in flight and never keeps half of what one handler wrote (cash paid but car
// not owned). A set of the value already held changes nothing, so a frame
// that changes nothing commits nothing.
//
// A value that changes every frame (a fuel gauge, a timer) is set with
// SetFloatOften: it is read back at once like any other, but on its own it
// reaches the disk at most every kOftenInterval seconds (with the next commit
// that happens anyway, or on the calls above), so it costs no transaction
// per frame and a kill loses at most that much of it.
//
// Keys are typed: a key holds one type at a time. Reading it as another type
// gives the caller's default, and setting it with another type replaces both
// value and type. Nothing is ever deleted.
//
// Main thread only: there is no locking, and a Store must not be touched from
// another thread.
//
// Failures never throw and never stop the game:
//  - a store file that SQLite reads and finds damaged or not ours is renamed
//    aside (never overwritten or deleted) with one error line naming both
//    paths, and the game starts from an empty store at the original path;
//  - a file that cannot be opened for another reason (an I/O error, no file
//    descriptor left, no right to read it, a folder that cannot be made) is
//    left exactly where it is: the session runs from memory, problem() says
//    where it tried and why, and the next start tries the same file again;
//  - a file that reads but cannot be written opens read-only: the saved
//    progress is there, changes live in memory, and one line says so;
//  - a commit that fails logs one error line and keeps the changes dirty, so
//    the next Commit() retries them; reads keep working from memory.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Log;

// The type code kept with each stored key (the `type` column of the file).
enum class StoreType : int { Int = 1, Float = 2, String = 3 };

using StoreValue = std::variant<int, float, std::string>;

StoreType TypeOf(const StoreValue& value);
// "int 15000", "float 1.5", "string Done".
std::string DescribeValue(const StoreValue& value);
// Same type and same value; floats compare by bit pattern, so -0.0 differs
// from 0.0 and a NaN equals itself.
bool SameValue(const StoreValue& a, const StoreValue& b);

// One changed key handed to a backend. Both views point into the store's map
// and stay valid for the duration of the Commit call only.
struct StoreRow {
  std::string_view key;
  const StoreValue* value;
};

using StoreRows = std::vector<std::pair<std::string, StoreValue>>;

// Where committed values live. Store talks to nothing else.
class StoreBackend {
 public:
  virtual ~StoreBackend() = default;
  // Every stored key with its value. False with `error` set when the stored
  // data cannot be read.
  virtual bool Load(StoreRows& rows, std::string& error) = 0;
  // Writes all `rows` atomically: after a false return (with `error` set)
  // none of them was written.
  virtual bool Commit(std::span<const StoreRow> rows, std::string& error) = 0;
  virtual void Close() = 0;
  // For log lines: the file path, or "memory".
  virtual std::string Location() const = 0;
  // The data reads but cannot be written: Store then keeps changes in
  // memory without trying to commit them.
  virtual bool ReadOnly() const { return false; }
  // A frame's commit. A backend whose own work in the background (a
  // checkpoint of the log) has the file may hold the rows, as the state
  // they make, and write them with the next commit: Done then means that
  // state is safe in the backend's keeping and reaches the file with the
  // next commit or Close(), never that it was dropped. `now` is the
  // frame's time (seconds), for a backend that paces its background work by
  // the game's clock.
  enum class Outcome { Done, Failed };
  virtual Outcome CommitUnlessBusy(std::span<const StoreRow> rows, std::string& error, double now) {
    (void)now;
    return Commit(rows, error) ? Outcome::Done : Outcome::Failed;
  }
};

// What a MemoryBackend has committed. Several backends may share one, so a
// test can build a new Store on the same data to play a restart.
struct MemoryData {
  std::map<std::string, StoreValue, std::less<>> committed;
  int transactions = 0;      // successful commits so far
  bool failCommits = false;  // set to make every commit fail (a full disk)
};

class MemoryBackend : public StoreBackend {
 public:
  explicit MemoryBackend(std::shared_ptr<MemoryData> data);
  bool Load(StoreRows& rows, std::string& error) override;
  bool Commit(std::span<const StoreRow> rows, std::string& error) override;
  void Close() override {}
  std::string Location() const override { return "memory"; }
  const std::shared_ptr<MemoryData>& data() const { return data_; }

 private:
  std::shared_ptr<MemoryData> data_;
};

class Store {
 public:
  // The game's store: `dir`/prefs.db, an SQLite file (the directory is made
  // when missing). Never fails: a bad file is moved aside and the store starts
  // empty; when no file can be used at all, the store lives in memory only.
  static std::unique_ptr<Store> OpenFile(const std::string& dir, Log& log);
  // A store kept in `data` (a fresh one when null). Hand the same `data` to a
  // second InMemory() call to see only what the first one committed.
  static std::unique_ptr<Store> InMemory(Log& log, std::shared_ptr<MemoryData> data = nullptr);
  // An empty store in memory standing in for a file that could not be used;
  // `problem` names the path and the reason.
  static std::unique_ptr<Store> Unsaved(Log& log, std::string problem);

  // Loads everything from `backend` (a fresh memory one when null); a backend
  // that cannot load leaves the store empty with an error line.
  Store(std::unique_ptr<StoreBackend> backend, Log& log);
  // Commits what is still dirty, then closes the backend.
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The seven operations of the game.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  void SetInt(std::string_view key, int v);
  void SetFloat(std::string_view key, float v);
  void SetString(std::string_view key, std::string_view v);
  // For a value that changes nearly every frame; see the top of this file.
  void SetFloatOften(std::string_view key, float v);
  static constexpr double kOftenInterval = 0.25;
  bool HasKey(std::string_view key) const;

  // Writes every key set since the last successful commit, in one
  // transaction. Does nothing at all when nothing is dirty.
  void Commit();
  // The end of a frame at time `now` (seconds): commits what is dirty unless
  // all of it was set with SetFloatOften less than kOftenInterval after the
  // last frame commit. The file's log is checkpointed in the background;
  // a frame's commit waits only when it comes while a checkpoint runs.
  void CommitFrame(double now);
  bool Dirty() const { return !dirty_.empty(); }
  // Dirty keys wait only on SetFloatOften's interval.
  bool Holding() const { return !dirty_.empty() && urgent_ == 0; }
  // Counts the sets that changed a value; a commit does not reset it, so a
  // session recorder can tell whether anything changed since it last looked.
  uint64_t revision() const { return revision_; }

  // For tools and tests: every key in key order, and one key as text
  // ("int 15000", "float 1.5", "string Done", or "absent").
  std::vector<std::pair<std::string, StoreValue>> Snapshot() const;
  std::string Describe(std::string_view key) const;
  // The file path, or "memory".
  std::string Location() const { return backend_->Location(); }
  // A 64-bit fingerprint of every key with its type and value (floats by
  // bit pattern): two stores with the same digest hold the same data.
  uint64_t Digest() const;
  // Called after each commit that reached the backend (for tools that record
  // the states a session committed).
  void SetCommitObserver(std::function<void(const Store&)> observer) { observer_ = std::move(observer); }
  // Empty while changes reach the store's file (or a test's memory). Else one
  // line for the player: where the store was looked for and why changes will
  // not be saved ("cannot open /x/prefs.db: disk I/O error").
  const std::string& problem() const { return problem_; }
  // The saved progress was read, but changes stay in memory.
  bool readOnly() const { return backend_->ReadOnly(); }
  // Nothing of this session reaches a file: the store could not be opened.
  bool unsaved() const { return !problem_.empty() && !readOnly(); }

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  struct Entry {
    StoreValue value;
    bool dirty = false;
    bool often = false;  // dirty only through SetFloatOften
  };
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  template <class T, class V>
  void Put(std::string_view key, V&& v, bool often = false);
  // Commit(), or, with `mayWait` false, nothing at all while the backend is
  // busy in the background (the next frame tries again); `now` as for
  // CommitFrame.
  void CommitDirty(bool mayWait, double now = 0);
  const StoreValue* Find(std::string_view key) const;

  std::unique_ptr<StoreBackend> backend_;
  Log& log_;
  Map map_;
  // Nodes of map_ (stable: nothing is ever erased) waiting for a commit.
  std::vector<Map::value_type*> dirty_;
  std::vector<StoreRow> rows_;  // reused by Commit()
  int failedCommits_ = 0;       // in a row, to log a failure once
  size_t urgent_ = 0;           // dirty keys not set through SetFloatOften
  double lastFrameCommit_ = -1e300;
  uint64_t revision_ = 0;
  std::string problem_;
  std::function<void(const Store&)> observer_;
};

// The digest of a snapshot, as Store::Digest computes it.
uint64_t DigestOf(const std::vector<std::pair<std::string, StoreValue>>& sorted);

}  // namespace engine
