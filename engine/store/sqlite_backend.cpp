#include "engine/store/sqlite_backend.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace engine {
namespace {

// Long enough to ride out another process finishing a write while the game
// starts; short enough that a frame's commit never stalls the game noticeably
// when something else holds the file.
constexpr int kOpenBusyMs = 1000;
constexpr int kCommitBusyMs = 20;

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

// Conditions that pass by themselves; anything else means the file cannot
// serve as a store as it stands.
bool IsPassing(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
      return false;
    default:
      return true;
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

int ClampToInt(sqlite3_int64 v) {
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

float ReadFloat(sqlite3_stmt* st) {
  bool hasBits = sqlite3_column_type(st, 2) == SQLITE_INTEGER;
  float fromBits = std::bit_cast<float>(static_cast<uint32_t>(sqlite3_column_int64(st, 2)));
  if (sqlite3_column_type(st, 3) == SQLITE_NULL) return hasBits ? fromBits : 0.f;
  float real = static_cast<float>(sqlite3_column_double(st, 3));
  if (hasBits && (fromBits == real || (std::isnan(fromBits) && std::isnan(real)))) return fromBits;
  return real;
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

SqliteBackend::OpenResult SqliteBackend::Open(const std::string& path) {
  OpenResult result;
  std::unique_ptr<SqliteBackend> b(new SqliteBackend(path));
  auto fail = [&](int rc, std::string error) {
    result.error = std::move(error);
    result.fileAtFault = IsPassing(rc);
    b->Close();
    return std::move(result);
  };

  // Every check that can reject the file comes before anything that writes
  // to it, so a rejected file (and its log) stays byte for byte as it was
  // found. A file that is plainly not a database is turned down before SQLite
  // opens it at all.
  if (!LooksLikeDatabase(path)) return fail(SQLITE_NOTADB, "not an SQLite database");
  int rc = sqlite3_open_v2(path.c_str(), &b->db_, kOpenFlags, nullptr);
  if (rc != SQLITE_OK) return fail(rc, b->ErrorText("cannot open"));
  sqlite3_extended_result_codes(b->db_, 1);
  sqlite3_busy_timeout(b->db_, kOpenBusyMs);
  // Closing normally checkpoints and deletes the -wal file; a file that
  // fails the checks must keep its log for whoever looks at it later.
  sqlite3_db_config(b->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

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

  std::string mode;
  rc = Query(b->db_, "PRAGMA journal_mode=WAL", &mode);
  if (rc != SQLITE_OK) return fail(rc, b->ErrorText("cannot set the journal mode"));
  // Some file systems cannot share the WAL index; the store still works in
  // the mode SQLite kept, only each commit costs more.
  if (mode != "wal") result.notice = fmt::format("{} runs in journal mode {} instead of WAL", path, mode);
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

  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(b->db_, kSelectAll, -1, &st, nullptr);
  if (rc != SQLITE_OK) return fail(rc, b->ErrorText("cannot read"));
  int skipped = 0;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key = Text(st, 0);
    switch (static_cast<StoreType>(sqlite3_column_int(st, 1))) {
      case StoreType::Int:
        b->loaded_.emplace_back(std::move(key), ClampToInt(sqlite3_column_int64(st, 2)));
        break;
      case StoreType::Float:
        b->loaded_.emplace_back(std::move(key), ReadFloat(st));
        break;
      case StoreType::String:
        b->loaded_.emplace_back(std::move(key), Text(st, 4));
        break;
      default:
        ++skipped;
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(rc, b->ErrorText("cannot read"));
  if (skipped > 0) {
    if (!result.notice.empty()) result.notice += "; ";
    result.notice += fmt::format("{} ignores {} row(s) of unknown type", path, skipped);
  }

  sqlite3_db_config(b->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  sqlite3_busy_timeout(b->db_, kCommitBusyMs);
  result.backend = std::move(b);
  return result;
}

SqliteBackend::~SqliteBackend() { Close(); }

void SqliteBackend::Close() {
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

bool SqliteBackend::Commit(std::span<const StoreRow> rows, std::string& error) {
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
