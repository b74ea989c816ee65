/*
 * Keeps typed preferences in a hash map and writes the changed ones to a backend in batches.
 * Opening tries the SQLite file and falls back to memory, and the constructor copies every loaded
 * row into the map as clean. The setters go through Put, which changes the map and queues the
 * entry in dirty_; CommitFrame and Commit both end in CommitDirty, which hands that queue to the
 * backend and keeps it when the backend fails. urgent_ counts the queued entries that may not wait
 * for the interval, so it must change together with the entry flags and the queue.
 */
#include "engine/store/store.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <ctime>
#include <exception>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/store/sqlite_backend.h"

namespace engine {
namespace fs = std::filesystem;

// The index follows the order of the alternatives in StoreValue, while the codes start at 1: index
// 0, an int, becomes code 1. Reordering the variant without changing this switch would mislabel
// values.
StoreType TypeOf(const StoreValue& value) {
  switch (value.index()) {
    case 0: return StoreType::Int;
    case 1: return StoreType::Float;
    default: return StoreType::String;
  }
}

std::string DescribeValue(const StoreValue& value) {
  if (const int* i = std::get_if<int>(&value)) return fmt::format("int {}", *i);
  if (const float* f = std::get_if<float>(&value)) return fmt::format("float {}", *f);
  return "string " + std::get<std::string>(value);
}

bool SameValue(const StoreValue& a, const StoreValue& b) {
  // Once the indexes match, std::get<float>(b) below cannot throw.
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

// ---------------------------------------------------------------------------

MemoryBackend::MemoryBackend(std::shared_ptr<MemoryData> data)
    : data_(data ? std::move(data) : std::make_shared<MemoryData>()) {}

bool MemoryBackend::Load(StoreRows& rows, std::string&) {
  rows.assign(data_->committed.begin(), data_->committed.end());
  return true;
}

// The refusal comes before any row is touched, so a failed commit leaves both the data and the
// transaction count as they were.
bool MemoryBackend::Commit(std::span<const StoreRow> rows, std::string& error) {
  if (data_->failCommits) {
    error = "the memory store refuses writes";
    return false;
  }
  for (const StoreRow& row : rows) data_->committed.insert_or_assign(std::string(row.key), *row.value);
  ++data_->transactions;
  return true;
}

// ---------------------------------------------------------------------------

namespace {

// symlink_status looks at the link itself, so a dangling link still counts as a taken name.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// The suffixes SQLite adds to a database's name for its write-ahead log, that log's shared-memory
// index and its rollback journal.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Renames a store file that cannot be used, with its journal companions, to
// `path`.damaged-YYYYMMDD-HHMMSS[-N]. Nothing is deleted or overwritten: a
// name already taken moves on to the next counter.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string base = path + ".damaged-" + stamp;
  aside.clear();
  // Tries base, then base-2, base-3 and so on up to base-9999, and stops at the first free name.
  for (int n = 1; n < 10000 && aside.empty(); ++n) {
    std::string candidate = n == 1 ? base : fmt::format("{}-{}", base, n);
    bool taken = Exists(candidate);
    // The companions are renamed with the same suffixes, and a rename can replace an existing
    // file, so their names must be free too.
    for (const char* suffix : kCompanions) taken = taken || Exists(candidate + suffix);
    if (!taken) aside = candidate;
  }
  if (aside.empty()) {
    error = fmt::format("no free name next to {}", base);
    return false;
  }
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    error = fmt::format("cannot rename {} to {}: {}", path, aside, ec.message());
    return false;
  }
  // A log left beside a fresh file would be replayed into it, so the
  // companions must go with the file or the path must not be reused.
  for (const char* suffix : kCompanions) {
    if (!Exists(path + suffix)) continue;
    fs::rename(path + suffix, aside + suffix, ec);
    if (ec) {
      error = fmt::format("moved {} to {} but cannot move {}{}: {}", path, aside, path, suffix, ec.message());
      return false;
    }
  }
  return true;
}

constexpr const char* kNotSaved = "this session's progress will not be saved";

}  // namespace

std::unique_ptr<Store> Store::InMemory(Log& log, std::shared_ptr<MemoryData> data) {
  return std::make_unique<Store>(std::make_unique<MemoryBackend>(std::move(data)), log);
}

// The text in problem_ together with a memory backend, which is not read-only, is what makes
// unsaved() return true.
std::unique_ptr<Store> Store::Unsaved(Log& log, std::string problem) {
  auto s = InMemory(log);
  s->problem_ = std::move(problem);
  return s;
}

// Opens at most twice: the second attempt comes only after a malformed file has been moved out of
// the way. Each failure handled here ends in Unsaved, so the caller still gets a working store.
std::unique_ptr<Store> Store::OpenFile(const std::string& dir, Log& log) {
  try {
    std::error_code ec;
    // An existing folder makes the call return false without setting ec, so the error code is
    // tested and not the result.
    fs::create_directories(dir, ec);
    if (ec) {
      std::string problem = fmt::format("cannot create the data folder {}: {}", dir, ec.message());
      log.Errorf("prefs store: {}; {}", problem, kNotSaved);
      return Unsaved(log, std::move(problem));
    }
    const std::string path = (fs::path(dir) / "prefs.db").string();
    SqliteBackend::OpenResult r = SqliteBackend::Open(path);
    if (!r.backend && r.malformed) {
      std::string aside, moveError;
      if (!MoveAside(path, aside, moveError)) {
        std::string problem = fmt::format("{} cannot be read ({}) and cannot be moved aside ({})", path, r.error, moveError);
        log.Errorf("prefs store: {}; it is left as it is and {}", problem, kNotSaved);
        return Unsaved(log, std::move(problem));
      }
      log.Errorf("prefs store: {} cannot be read ({}); moved aside to {}; starting from an empty store", path,
                 r.error, aside);
      // The new result replaces the whole of r, including the malformed flag and any notices of
      // the first attempt. If this open fails as well, the check below handles it.
      r = SqliteBackend::Open(path);
    }
    if (!r.backend) {
      // Nothing here says the file is bad: it stays for the next start.
      std::string problem = fmt::format("cannot open {}: {}", path, r.error);
      log.Errorf("prefs store: {}; the file is left as it is and {}", problem, kNotSaved);
      return Unsaved(log, std::move(problem));
    }
    for (const std::string& notice : r.notices) log.Warningf("prefs store: {}", notice);
    auto store = std::make_unique<Store>(std::move(r.backend), log);
    if (r.readOnly) {
      store->problem_ = fmt::format("{} can be read but not written ({})", path, r.readOnlyReason);
      log.Warningf("prefs store: {}; the saved progress is shown, but changes will not be saved", store->problem_);
    }
    return store;
  } catch (const std::exception& e) {
    std::string problem = fmt::format("cannot open the store in {}: {}", dir, e.what());
    log.Errorf("prefs store: {}; {}", problem, kNotSaved);
    return Unsaved(log, std::move(problem));
  } catch (...) {
    std::string problem = fmt::format("cannot open the store in {}", dir);
    log.Errorf("prefs store: {}; {}", problem, kNotSaved);
    return Unsaved(log, std::move(problem));
  }
}

Store::Store(std::unique_ptr<StoreBackend> backend, Log& log) : backend_(std::move(backend)), log_(log) {
  if (!backend_) backend_ = std::make_unique<MemoryBackend>(nullptr);
  StoreRows rows;
  std::string error;
  if (!backend_->Load(rows, error)) {
    log_.Errorf("prefs store: cannot read {}: {}; starting from an empty store", backend_->Location(), error);
    // A load that failed midway may have left some rows behind; they are dropped so the store does
    // not start from part of the data.
    rows.clear();
  }
  map_.reserve(rows.size());
  // Loaded entries start clean and do not count in revision_. Should a key appear twice, the later
  // row wins.
  for (auto& [key, value] : rows) map_.insert_or_assign(std::move(key), Entry{std::move(value), false});
}

// CommitDirty can allocate and run the observer, and an exception leaving a destructor would end
// the program, so it is swallowed here. Close comes after the commit because the backend may still
// be holding rows to write.
Store::~Store() {
  try {
    Commit();
  } catch (...) {
  }
  backend_->Close();
}

// The transparent hash and comparison let a string_view be looked up without building a
// std::string. The pointer goes to the live entry, so a later set of the key changes what it
// points to.
const StoreValue* Store::Find(std::string_view key) const {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : &it->second.value;
}

// No conversion takes place: a key holding float 2.0 read as an int gives `def`.
int Store::GetInt(std::string_view key, int def) const {
  const StoreValue* v = Find(key);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : def;
}

float Store::GetFloat(std::string_view key, float def) const {
  const StoreValue* v = Find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : def;
}

std::string Store::GetString(std::string_view key, std::string_view def) const {
  const StoreValue* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(def);
}

bool Store::HasKey(std::string_view key) const { return map_.find(key) != map_.end(); }

// A new key is inserted, a key of the same type is overwritten only if the value differs, and a
// key of another type changes its type. Setting int 5 over int 5 returns early, leaving revision_
// alone; setting float 5.0 over it goes through as a change.
template <class T, class V>
void Store::Put(std::string_view key, V&& v, bool often) {
  auto it = map_.find(key);
  if (it == map_.end()) {
    // Inserted as clean, so the code below queues it like any other change; a new key is therefore
    // written even when its value is 0 or empty.
    it = map_.emplace(std::string(key), Entry{StoreValue(std::in_place_type<T>, std::forward<V>(v)), false}).first;
  } else {
    StoreValue& current = it->second.value;
    if (T* c = std::get_if<T>(&current)) {
      // A key that is clean already holds this value on disk: scripts that
      // write the same value every frame cost no transaction.
      if constexpr (std::is_same_v<T, float>) {
        // With == a NaN would differ from itself and count as a change on each set, while -0.0 set
        // over 0.0 would be lost.
        if (std::bit_cast<uint32_t>(*c) == std::bit_cast<uint32_t>(v)) return;
      } else {
        if (*c == v) return;
      }
      *c = std::forward<V>(v);
    } else {
      current.template emplace<T>(std::forward<V>(v));
    }
  }
  ++revision_;
  Entry& e = it->second;
  // An entry is queued once however often it is set before the commit, and the commit reads its
  // value at that time, so the last one is written.
  if (!e.dirty) {
    e.dirty = true;
    e.often = often;
    if (!often) ++urgent_;
    dirty_.push_back(&*it);
  } else if (e.often && !often) {
    e.often = false;
    ++urgent_;
  }
}

void Store::SetInt(std::string_view key, int v) { Put<int>(key, v); }
void Store::SetFloat(std::string_view key, float v) { Put<float>(key, v); }
void Store::SetString(std::string_view key, std::string_view v) { Put<std::string>(key, v); }
void Store::SetFloatOften(std::string_view key, float v) { Put<float>(key, v, true); }

void Store::CommitFrame(double now) {
  if (dirty_.empty()) return;
  // After a frame commit at 10.0, entries set only through SetFloatOften wait at 10.1 and go at
  // 10.25. A single urgent entry takes the whole queue with it.
  if (urgent_ == 0 && now - lastFrameCommit_ < kOftenInterval) return;
  // Recorded before the outcome is known: after a failure urgent entries are retried on the next
  // frame, the others once the interval has passed.
  lastFrameCommit_ = now;
  CommitDirty(false, now);
}

void Store::Commit() { CommitDirty(true); }

void Store::CommitDirty(bool mayWait, double now) {
  if (dirty_.empty()) return;
  // The flags are cleared along with the queue so that a later set can queue the entry again. The
  // observer is not called, since nothing reached the backend.
  if (backend_->ReadOnly()) {
    // Said once when the store opened; the changes live on in the map.
    for (Map::value_type* e : dirty_) e->second.dirty = e->second.often = false;
    dirty_.clear();
    urgent_ = 0;
    return;
  }
  rows_.clear();
  rows_.reserve(dirty_.size());
  // The rows only point at the map's keys and values, so the map must not change until the backend
  // returns.
  for (const Map::value_type* e : dirty_) rows_.push_back({e->first, &e->second.value});
  std::string error;
  using Outcome = StoreBackend::Outcome;
  const Outcome outcome =
      mayWait ? (backend_->Commit(rows_, error) ? Outcome::Done : Outcome::Failed) : backend_->CommitUnlessBusy(rows_, error, now);
  rows_.clear();
  if (outcome == Outcome::Failed) {
    // The same failure every frame would flood the log; one line says it,
    // and the changes stay dirty for the next attempt.
    if (failedCommits_++ == 0)
      log_.Errorf("prefs store: cannot save {} changed key(s) to {}: {}; keeping them in memory and retrying",
                  dirty_.size(), backend_->Location(), error);
    // The flags, dirty_ and urgent_ stay as they are, so the next attempt sends these entries
    // again with whatever values they hold by then.
    return;
  }
  for (Map::value_type* e : dirty_) e->second.dirty = e->second.often = false;
  dirty_.clear();
  urgent_ = 0;
  if (failedCommits_ > 0) {
    log_.Infof("prefs store: saving works again after {} failed attempt(s)", failedCommits_);
    failedCommits_ = 0;
  }
  // Runs last, when the queue is already empty, so the observer sees Dirty() as false.
  if (observer_) observer_(*this);
}

// The hash depends on order, so the caller must pass the entries sorted by key, as Snapshot
// returns them.
uint64_t DigestOf(const std::vector<std::pair<std::string, StoreValue>>& sorted) {
  // FNV-1a over length-prefixed fields, so no two layouts run together.
  uint64_t h = 1469598103934665603ull;
  // The multiplication wraps modulo 2^64, which is well defined for unsigned integers and part of
  // the hash.
  auto mix = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  auto text = [&](const std::string& s) {
    uint64_t n = s.size();
    mix(&n, sizeof n);
    mix(s.data(), s.size());
  };
  for (const auto& [key, value] : sorted) {
    text(key);
    const int type = static_cast<int>(TypeOf(value));
    mix(&type, sizeof type);
    if (const int* i = std::get_if<int>(&value)) mix(i, sizeof *i);
    else if (const float* f = std::get_if<float>(&value)) {
      uint32_t bits = std::bit_cast<uint32_t>(*f);
      mix(&bits, sizeof bits);
    } else {
      text(std::get<std::string>(value));
    }
  }
  return h;
}

uint64_t Store::Digest() const { return DigestOf(Snapshot()); }

// Takes the values in memory, including changes not yet committed. The hash map's order is
// arbitrary, so sorting is what makes equal contents give equal snapshots and digests.
std::vector<std::pair<std::string, StoreValue>> Store::Snapshot() const {
  std::vector<std::pair<std::string, StoreValue>> out;
  out.reserve(map_.size());
  for (const auto& [key, entry] : map_) out.emplace_back(key, entry.value);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

std::string Store::Describe(std::string_view key) const {
  const StoreValue* v = Find(key);
  return v ? DescribeValue(*v) : "absent";
}

}  // namespace engine
