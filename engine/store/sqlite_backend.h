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
// Keys and values only ever reach SQL as bound parameters.
#include <memory>
#include <string>

#include "engine/store/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteBackend : public StoreBackend {
 public:
  struct OpenResult {
    std::unique_ptr<SqliteBackend> backend;  // null on failure
    std::string error;
    // The failure lies in the file itself (not a database, corrupt, another
    // schema, cannot be opened), as opposed to a passing condition such as a
    // lock held by another process or a full disk.
    bool fileAtFault = false;
    std::string notice;  // worth a warning, though the store opened
  };

  // Opens `path`, creating an empty store when the file is missing, checks it
  // and reads every row. A file that fails is left exactly as it was.
  static OpenResult Open(const std::string& path);

  ~SqliteBackend() override;
  SqliteBackend(const SqliteBackend&) = delete;
  SqliteBackend& operator=(const SqliteBackend&) = delete;

  bool Load(StoreRows& rows, std::string& error) override;
  bool Commit(std::span<const StoreRow> rows, std::string& error) override;
  void Close() override;
  std::string Location() const override { return path_; }

 private:
  explicit SqliteBackend(std::string path) : path_(std::move(path)) {}
  std::string ErrorText(const char* what) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  StoreRows loaded_;  // read while checking the file, handed over by Load()
};

}  // namespace engine
