// The preference store against what it stands on: a cached read against a
// plain hash map, and a frame's commit against a hand-written SQLite upsert.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 1000;

// Builds kKeys distinct names, from "Car0Car_Mine0" to "Car999Car_Mine999". Both read benchmarks
// use this same list, so their key lengths and lookup order match.
std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back(fmt::format("Car{}Car_Mine{}", i, i));
  return keys;
}

// A scratch directory for one benchmark run, removed with its contents when the object goes out of
// scope. Declare it before the database that lives in it, so that it is destroyed last.
struct TempDir {
  TempDir() {
    // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/store_bench_XXXXXX";
    path = mkdtemp(tmpl) ? tmpl : "/tmp/store_bench_fallback";
    // Needed for the fallback name only; mkdtemp has already created the directory when it
    // succeeds.
    fs::create_directories(path);
  }
  ~TempDir() {
    // With an error code, a failed removal is ignored instead of throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

void BM_UnorderedMapRead(benchmark::State& state) {
  const auto keys = Keys();
  std::unordered_map<std::string, int> map;
  for (int i = 0; i < kKeys; ++i) map[keys[i]] = i;
  size_t i = 0;
  for (auto _ : state) {
    auto it = map.find(keys[i]);
    int v = it == map.end() ? 0 : it->second;
    benchmark::DoNotOptimize(v);
    // Wraps with a compare, which keeps a division out of the timed loop; after key 999 comes key
    // 0 again.
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_UnorderedMapRead);

void BM_StoreCachedRead(benchmark::State& state) {
  const auto keys = Keys();
  engine::Log log;
  auto store = engine::Store::InMemory(log);
  for (int i = 0; i < kKeys; ++i) store->SetInt(keys[i], i);
  // The 1000 writes are committed before timing starts, so the loop measures reads alone.
  store->Commit();
  size_t i = 0;
  for (auto _ : state) {
    int v = store->GetInt(keys[i]);
    benchmark::DoNotOptimize(v);
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_StoreCachedRead);

void BM_RawSqliteWriteCommit(benchmark::State& state) {
  TempDir dir;
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir.path / "raw.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                  nullptr);
  // In WAL mode with synchronous=NORMAL a commit appends to the log without a sync each time;
  // syncs come with checkpoints.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, "
               "svalue TEXT)",
               nullptr, nullptr, nullptr);
  // The statements are prepared once and reused, so parsing SQL stays out of the timed loop.
  sqlite3_stmt *begin = nullptr, *upsert = nullptr, *commit = nullptr;
  sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue, "
                     "fvalue = excluded.fvalue, svalue = excluded.svalue",
                     -1, &upsert, nullptr);
  sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
  const std::string key = "TotalCoins";
  int value = 0;
  for (auto _ : state) {
    sqlite3_step(begin);
    sqlite3_reset(begin);
    // SQLITE_STATIC makes SQLite keep the pointer without copying, which holds because key
    // outlives the statement.
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, 1);
    // The first pass inserts the row; later ones take the ON CONFLICT branch and store a new
    // number each time.
    sqlite3_bind_int(upsert, 3, ++value);
    sqlite3_bind_null(upsert, 4);
    sqlite3_bind_null(upsert, 5);
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
    // A stepped statement must be reset before the next round can bind to it again.
    sqlite3_reset(upsert);
    if (sqlite3_step(commit) != SQLITE_DONE) state.SkipWithError("commit failed");
    sqlite3_reset(commit);
  }
  // sqlite3_close refuses to close a connection that still has unfinalized statements, so these go
  // first.
  sqlite3_finalize(begin);
  sqlite3_finalize(upsert);
  sqlite3_finalize(commit);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteWriteCommit);

void BM_StoreWriteAndCommit(benchmark::State& state) {
  TempDir dir;
  engine::Log log;
  auto store = engine::Store::OpenFile(dir.path.string(), log);
  int value = 0;
  for (auto _ : state) {
    store->SetInt("TotalCoins", ++value);
    store->Commit();
  }
  // The loop doesn't look at how a commit went, so a failure is picked up here, from values still
  // dirty or errors logged.
  if (store->Dirty() || log.Count(engine::LogLevel::Error) > 0) state.SkipWithError("the store did not commit");
}
BENCHMARK(BM_StoreWriteAndCommit);

}  // namespace
