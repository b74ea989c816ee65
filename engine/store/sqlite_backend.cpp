#include "engine/store/sqlite_backend.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <thread>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <cctype>

#include <sys/resource.h>
#include <unistd.h>

namespace engine {
namespace {

// Long enough to ride out another process finishing a write while the game
// starts; short enough that a frame's commit never stalls the game noticeably
// when something else holds the file.
constexpr int kOpenBusyMs = 1000;
constexpr int kCommitBusyMs = 20;
// The worker's own wait for another program's write lock, while the game's
// frame commits wait for the worker: short, and the next checkpoint tries
// again.
constexpr int kCheckpointBusyMs = 100;
constexpr int kWorkerNice = 10;

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, svalue TEXT)";
// What PRAGMA table_info(prefs) shows for the table above: name, type, pk.
constexpr const char* kExpectedColumns = "key TEXT 1,type INTEGER 0,ivalue INTEGER 0,fvalue REAL 0,svalue TEXT 0,";
constexpr const char* kSelectAll = "SELECT key, type, ivalue, fvalue, svalue FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue, "
    "fvalue = excluded.fvalue, svalue = excluded.svalue";

// SQLite read the file and found it damaged or not a database. Every other
// code (I/O errors, a file that cannot be opened, permissions, locks, memory)
// is a condition of the machine, not of the saved progress.
bool IsMalformed(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return true;
    default:
      return false;
  }
}

std::string Text(sqlite3_stmt* st, int col) {
  const unsigned char* p = sqlite3_column_text(st, col);
  int n = sqlite3_column_bytes(st, col);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// Runs a statement to its end, keeping the first column of the first row.
int Query(sqlite3* db, const char* sql, std::string* first = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool firstRow = true;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (firstRow && first) *first = Text(st, 0);
    firstRow = false;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Step(sqlite3_stmt* st) {
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc;
}

// What a column holds, for messages about a row that cannot be used.
std::string Shown(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL: return "nothing";
    case SQLITE_INTEGER: return fmt::format("the whole number {}", sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: return fmt::format("the number {}", sqlite3_column_double(st, col));
    case SQLITE_TEXT: {
      std::string t = Text(st, col);
      if (t.size() > 40) t = t.substr(0, 40) + "...";
      return fmt::format("the text '{}'", t);
    }
    default: return fmt::format("{} bytes of binary data", sqlite3_column_bytes(st, col));
  }
}

// One row as a value, or nullopt with `why` set. A value the game could not
// have written (text in a whole-number row, a number beyond the int or float
// range) is refused rather than bent into something that plays differently.
std::optional<StoreValue> ReadRow(sqlite3_stmt* st, std::string& why) {
  const int type = sqlite3_column_int(st, 1);
  switch (static_cast<StoreType>(type)) {
    case StoreType::Int: {
      if (sqlite3_column_type(st, 2) != SQLITE_INTEGER) {
        why = fmt::format("is a whole-number row holding {}", Shown(st, 2));
        return std::nullopt;
      }
      sqlite3_int64 v = sqlite3_column_int64(st, 2);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        why = fmt::format("holds {}, beyond the range of a whole number ({} to {})", v, std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max());
        return std::nullopt;
      }
      return StoreValue(static_cast<int>(v));
    }
    case StoreType::Float: {
      const bool hasBits = sqlite3_column_type(st, 2) == SQLITE_INTEGER;
      const sqlite3_int64 bits = sqlite3_column_int64(st, 2);
      const bool bitsFit = hasBits && bits >= 0 && bits <= 0xffffffffLL;
      const float fromBits = std::bit_cast<float>(static_cast<uint32_t>(bits));
      const int realType = sqlite3_column_type(st, 3);
      if (realType == SQLITE_NULL) {
        // How a NaN comes back: SQLite keeps no NaN, the pattern does.
        if (bitsFit) return StoreValue(fromBits);
        why = "is a number row holding nothing";
        return std::nullopt;
      }
      if (realType != SQLITE_FLOAT && realType != SQLITE_INTEGER) {
        why = fmt::format("is a number row holding {}", Shown(st, 3));
        return std::nullopt;
      }
      const double real = sqlite3_column_double(st, 3);
      const float asFloat = static_cast<float>(real);
      if (bitsFit && (fromBits == asFloat || (std::isnan(fromBits) && std::isnan(real)))) return StoreValue(fromBits);
      if (std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max()) {
        why = fmt::format("holds {}, beyond the range of a number (about 3.4e38)", real);
        return std::nullopt;
      }
      return StoreValue(asFloat);
    }
    case StoreType::String:
      if (sqlite3_column_type(st, 4) != SQLITE_TEXT) {
        why = fmt::format("is a text row holding {}", Shown(st, 4));
        return std::nullopt;
      }
      return StoreValue(Text(st, 4));
  }
  why = fmt::format("has the unknown type {}", type);
  return std::nullopt;
}

// `path` as a file: URI, for the open modes only a URI can ask for.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += fmt::format("%{:02X}", c);
    }
  }
  return uri + "?" + query;
}

bool NonEmptyFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}

// An empty or missing file becomes a new store; anything else must start
// with SQLite's header.
bool LooksLikeDatabase(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return true;  // missing, or left for SQLite to refuse
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size == 0) return true;
  static constexpr char kHeader[16] = "SQLite format 3";  // with its NUL
  char head[sizeof kHeader] = {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // SQLite gives the better account of why
  in.read(head, sizeof head);
  return in.gcount() == sizeof head && std::memcmp(head, kHeader, sizeof head) == 0;
}

}  // namespace

// The worker: a connection of its own to the file, opened with the game's
// (while the game loads), and a thread that checkpoints on request.
class SqliteBackend::Checkpointer {
 public:
  // Null when the second connection cannot be had.
  static std::unique_ptr<Checkpointer> Start(const std::string& path, const char* vfs, std::mutex& writes) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, vfs) != SQLITE_OK) {
      sqlite3_close_v2(db);
      return nullptr;
    }
    sqlite3_busy_timeout(db, kCheckpointBusyMs);
    // The game's connection, the last to close, checkpoints at the end.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (Query(db, "PRAGMA synchronous=NORMAL") != SQLITE_OK) {
      sqlite3_close_v2(db);
      return nullptr;
    }
    return std::unique_ptr<Checkpointer>(new Checkpointer(db, writes));
  }
  ~Checkpointer() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    cv_.notify_one();
    thread_.join();
    sqlite3_close_v2(db_);
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  void Request() {
    {
      std::lock_guard<std::mutex> lock(m_);
      wanted_ = true;
    }
    cv_.notify_one();
  }
  int done() const { return done_.load(std::memory_order_acquire); }

 private:
  Checkpointer(sqlite3* db, std::mutex& writes) : db_(db), writes_(writes), thread_([this] { Run(); }) {}

  void Run() {
#ifdef __linux__
    // Background work: where it shares a core with the game, the game's
    // frame goes first.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
#endif
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return wanted_ || stop_; });
        if (stop_) return;
        wanted_ = false;
      }
      std::lock_guard<std::mutex> writing(writes_);
      int logged = 0, copied = 0;
      int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
      // All of it is in the file: the next write starts the log from its
      // beginning, and the first write into a fresh log syncs the log's
      // header. That write is made here, so the game's next commit only
      // appends.
      if (rc == SQLITE_OK && logged > 0 && copied == logged) RestartLog();
      done_.fetch_add(1, std::memory_order_acq_rel);
    }
  }

  // A write that changes nothing: user_version written back as read.
  void RestartLog() {
    if (Query(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_ROW;
    const sqlite3_int64 version = ok ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    if (ok) {
      char write[64];
      std::snprintf(write, sizeof write, "PRAGMA user_version = %lld", static_cast<long long>(version));
      ok = Query(db_, write) == SQLITE_OK;
    }
    if (!ok || Query(db_, "COMMIT") != SQLITE_OK) Query(db_, "ROLLBACK");
  }

  sqlite3* const db_;
  std::mutex& writes_;
  std::mutex m_;
  std::condition_variable cv_;
  bool wanted_ = false;
  bool stop_ = false;
  std::atomic<int> done_{0};
  std::thread thread_;  // last: it starts running at construction
};

SqliteBackend::OpenResult SqliteBackend::Open(const std::string& path) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    // A folder, a pipe or a device in the file's place: SQLite would refuse
    // it (or, for a pipe, wait on it forever). Whoever put it there keeps it.
    OpenResult r;
    r.error = std::filesystem::is_directory(status) ? "a folder stands where the file belongs"
                                                    : "it is not a regular file";
    return r;
  }
  OpenResult r = OpenAs(path, Mode::ReadWrite);
  if (r.backend || r.malformed || !std::filesystem::exists(path, ec)) return r;
  // It cannot be opened for writing (a read-only file or folder, a lock, an
  // I/O error): perhaps it can still be read, so the saved progress shows.
  OpenResult ro = OpenAs(path, Mode::ReadOnly);
  // A read-only folder cannot take the WAL's shared-memory file; a file with
  // no log to replay reads as it stands without one.
  if (!ro.backend && !ro.malformed && !NonEmptyFile(path + "-wal")) ro = OpenAs(path, Mode::Immutable);
  if (ro.backend) {
    ro.readOnly = true;
    ro.readOnlyReason = r.error;
    return ro;
  }
  if (ro.malformed) return ro;
  return r;
}

SqliteBackend::OpenResult SqliteBackend::OpenAs(const std::string& path, Mode mode) {
  OpenResult result;
  std::unique_ptr<SqliteBackend> b(new SqliteBackend(path));
  auto fail = [&](int rc, std::string error) {
    result.error = std::move(error);
    // An immutable open takes no locks, so a writer elsewhere can make a
    // healthy file look damaged to it: it never condemns a file.
    result.malformed = IsMalformed(rc) && mode != Mode::Immutable;
    b->Close();
    return std::move(result);
  };

  // Every check that can reject the file comes before anything that writes
  // to it, so a rejected file (and its log) stays byte for byte as it was
  // found. A file that is plainly not a database is turned down before SQLite
  // opens it at all.
  if (!LooksLikeDatabase(path)) return fail(SQLITE_NOTADB, "not an SQLite database");
  int rc = SQLITE_OK;
  switch (mode) {
    case Mode::ReadWrite: rc = sqlite3_open_v2(path.c_str(), &b->db_, kOpenFlags, nullptr); break;
    case Mode::ReadOnly: rc = sqlite3_open_v2(path.c_str(), &b->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr); break;
    case Mode::Immutable:
      rc = sqlite3_open_v2(FileUri(path, "immutable=1").c_str(), &b->db_,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
      break;
  }
  if (rc != SQLITE_OK) return fail(rc, b->ErrorText("cannot open"));
  sqlite3_extended_result_codes(b->db_, 1);
  sqlite3_busy_timeout(b->db_, kOpenBusyMs);
  // Closing normally checkpoints and deletes the -wal file; a file that
  // fails the checks must keep its log for whoever looks at it later.
  sqlite3_db_config(b->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // SQLite opens a file it may not write read-only without failing.
  b->readOnly_ = mode != Mode::ReadWrite || sqlite3_db_readonly(b->db_, "main") == 1;
  if (mode == Mode::ReadWrite && b->readOnly_) return fail(SQLITE_READONLY, "the file cannot be written");

  std::string check;
  rc = Query(b->db_, "PRAGMA quick_check", &check);
  if (rc != SQLITE_OK) return fail(rc, b->ErrorText("cannot read"));
  if (check != "ok") return fail(SQLITE_CORRUPT, fmt::format("integrity check failed: {}", check));

  std::string objects, prefsKind;
  rc = Query(b->db_, "SELECT count(*) FROM sqlite_master", &objects);
  if (rc == SQLITE_OK) rc = Query(b->db_, "SELECT type FROM sqlite_master WHERE name = 'prefs'", &prefsKind);
  if (rc != SQLITE_OK) return fail(rc, b->ErrorText("cannot read"));
  bool fresh = prefsKind.empty();
  if (fresh && objects != "0") return fail(SQLITE_NOTADB, "the database holds other tables and no prefs table");
  if (!fresh) {
    if (prefsKind != "table") return fail(SQLITE_NOTADB, fmt::format("prefs is a {}, not a table", prefsKind));
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(b->db_, "PRAGMA table_info(prefs)", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc, b->ErrorText("cannot read"));
    std::string columns;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      columns += fmt::format("{} {} {},", Text(st, 1), Text(st, 2), sqlite3_column_int(st, 5));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc, b->ErrorText("cannot read"));
    if (columns != kExpectedColumns) return fail(SQLITE_NOTADB, fmt::format("the prefs table has other columns ({})", columns));
  }

  if (!b->readOnly_) {
    std::string mode;
    rc = Query(b->db_, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return fail(rc, b->ErrorText("cannot set the journal mode"));
    // Some file systems cannot share the WAL index; the store still works in
    // the mode SQLite kept, only each commit costs more.
    if (mode != "wal") result.notices.push_back(fmt::format("{} runs in journal mode {} instead of WAL", path, mode));
    rc = Query(b->db_, "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return fail(rc, b->ErrorText("cannot set synchronous mode"));
    if (fresh) {
      rc = Query(b->db_, kCreateTable);
      if (rc != SQLITE_OK) return fail(rc, b->ErrorText("cannot create the prefs table"));
    }

    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&b->begin_, "BEGIN IMMEDIATE"}, {&b->upsert_, kUpsert}, {&b->commit_, "COMMIT"}, {&b->rollback_, "ROLLBACK"}};
    for (auto [st, sql] : statements) {
      rc = sqlite3_prepare_v3(b->db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr);
      if (rc != SQLITE_OK) return fail(rc, b->ErrorText("cannot prepare"));
    }
  }

  if (!fresh) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(b->db_, kSelectAll, -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc, b->ErrorText("cannot read"));
    // A row the game cannot use reads as absent (its default) and stays in
    // the file untouched; each says so once, up to a screenful.
    constexpr int kNamedRows = 20;
    int refused = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::string key = Text(st, 0), why;
      if (std::optional<StoreValue> v = ReadRow(st, why)) {
        b->loaded_.emplace_back(std::move(key), std::move(*v));
      } else if (++refused <= kNamedRows) {
        result.notices.push_back(fmt::format("{}: the row '{}' {}; it reads as absent", path, key, why));
      }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc, b->ErrorText("cannot read"));
    if (refused > kNamedRows)
      result.notices.push_back(fmt::format("{}: {} more rows cannot be used and read as absent", path, refused - kNamedRows));
  }

  if (!b->readOnly_) {
    sqlite3_db_config(b->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // The log is checkpointed by the worker (see the top of the header).
    // Without a second connection the game's checkpoints itself, as SQLite
    // does by default, rather than let the log grow without end.
    sqlite3_vfs* vfs = nullptr;
    sqlite3_file_control(b->db_, "main", SQLITE_FCNTL_VFS_POINTER, &vfs);
    b->checkpointer_ = Checkpointer::Start(path, vfs ? vfs->zName : nullptr, b->writes_);
    if (b->checkpointer_) {
      sqlite3_wal_autocheckpoint(b->db_, 0);
      sqlite3_wal_hook(b->db_, &SqliteBackend::OnLogWritten, b.get());
    }
  }
  sqlite3_busy_timeout(b->db_, kCommitBusyMs);
  result.backend = std::move(b);
  return result;
}

SqliteBackend::SqliteBackend(std::string path) : path_(std::move(path)) {}

SqliteBackend::~SqliteBackend() { Close(); }

void SqliteBackend::Close() {
  // The worker goes first, so the game's connection closes last and leaves
  // the file checkpointed with no log beside it, and the rows it held back
  // reach the file.
  checkpointer_.reset();
  if (heldCount_ > 0 && db_ && !readOnly_) {
    std::string error;
    CommitWithHeld({}, error);
  }
  for (sqlite3_stmt** st : {&begin_, &upsert_, &commit_, &rollback_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::string SqliteBackend::ErrorText(const char* what) const {
  if (!db_) return fmt::format("{}: out of memory", what);
  return fmt::format("{}: {} (code {})", what, sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
}

bool SqliteBackend::Load(StoreRows& rows, std::string& error) {
  if (!db_) {
    error = fmt::format("{} is closed", path_);
    return false;
  }
  rows = std::move(loaded_);
  loaded_.clear();
  return true;
}

int SqliteBackend::OnLogWritten(void* self, sqlite3*, const char*, int pages) {
  static_cast<SqliteBackend*>(self)->logPages_ = pages;
  return SQLITE_OK;
}

int SqliteBackend::checkpoints() const { return checkpointer_ ? checkpointer_->done() : 0; }

void SqliteBackend::AfterCommit() {
  if (!checkpointer_ || logPages_ < kCheckpointPages) return;
  if (logPages_ < kCheckpointPagesAtOnce && frameTime_ - lastCheckpoint_ < kCheckpointSpacing) return;
  lastCheckpoint_ = frameTime_;
  logPages_ = 0;
  checkpointer_->Request();
}

bool SqliteBackend::Commit(std::span<const StoreRow> rows, std::string& error) {
  std::lock_guard<std::mutex> writing(writes_);
  bool ok = CommitWithHeld(rows, error);
  AfterCommit();
  return ok;
}

StoreBackend::Outcome SqliteBackend::CommitUnlessBusy(std::span<const StoreRow> rows, std::string& error,
                                                      double now) {
  frameTime_ = now;
  std::unique_lock<std::mutex> writing(writes_, std::try_to_lock);
  if (!writing.owns_lock()) {
    // The worker has the file. These rows are this frame's state; the next
    // commit writes them with its own, or this one waits once rows have
    // been held too long.
    const auto clock = std::chrono::steady_clock::now();
    if (heldCount_ == 0) heldSince_ = clock;
    if (!readOnly_ && db_ && clock - heldSince_ < kLongestHold) {
      Hold(rows);
      return Outcome::Done;
    }
    writing.lock();
  }
  bool ok = CommitWithHeld(rows, error);
  AfterCommit();
  return ok ? Outcome::Done : Outcome::Failed;
}

void SqliteBackend::Hold(std::span<const StoreRow> rows) {
  for (const StoreRow& row : rows) {
    auto live = held_.begin() + static_cast<std::ptrdiff_t>(heldCount_);
    auto it = std::find_if(held_.begin(), live, [&](const HeldRow& h) { return h.key == row.key; });
    if (it == live) {
      if (heldCount_ == held_.size()) {
        held_.push_back({std::string(row.key), *row.value});
        ++heldCount_;
        continue;
      }
      it->key.assign(row.key);
      ++heldCount_;
    }
    it->value = *row.value;
  }
}

bool SqliteBackend::CommitWithHeld(std::span<const StoreRow> rows, std::string& error) {
  if (heldCount_ == 0) return CommitRows(rows, error);
  Hold(rows);
  heldRows_.clear();
  for (size_t i = 0; i < heldCount_; ++i) heldRows_.push_back({held_[i].key, &held_[i].value});
  if (!CommitRows(heldRows_, error)) return false;
  heldCount_ = 0;
  return true;
}

bool SqliteBackend::CommitRows(std::span<const StoreRow> rows, std::string& error) {
  if (readOnly_) {
    error = fmt::format("{} is open read-only", path_);
    return false;
  }
  if (!db_) {
    error = fmt::format("{} is closed", path_);
    return false;
  }
  if (rows.empty()) return true;
  if (Step(begin_) != SQLITE_DONE) {
    error = ErrorText("cannot start a transaction");
    return false;
  }
  for (const StoreRow& row : rows) {
    // A null pointer would bind SQL NULL, so an empty key needs a real one.
    const char* key = row.key.data() ? row.key.data() : "";
    sqlite3_bind_text(upsert_, 1, key, static_cast<int>(row.key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(TypeOf(*row.value)));
    if (const int* i = std::get_if<int>(row.value)) {
      sqlite3_bind_int(upsert_, 3, *i);
      sqlite3_bind_null(upsert_, 4);
      sqlite3_bind_null(upsert_, 5);
    } else if (const float* f = std::get_if<float>(row.value)) {
      sqlite3_bind_int64(upsert_, 3, std::bit_cast<uint32_t>(*f));
      sqlite3_bind_double(upsert_, 4, *f);
      sqlite3_bind_null(upsert_, 5);
    } else {
      const std::string& s = std::get<std::string>(*row.value);
      sqlite3_bind_null(upsert_, 3);
      sqlite3_bind_null(upsert_, 4);
      sqlite3_bind_text(upsert_, 5, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) error = ErrorText("cannot write");
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE) {
      if (!sqlite3_get_autocommit(db_)) Step(rollback_);
      return false;
    }
  }
  if (Step(commit_) != SQLITE_DONE) {
    error = ErrorText("cannot commit");
    if (!sqlite3_get_autocommit(db_)) Step(rollback_);
    return false;
  }
  return true;
}

}  // namespace engine
