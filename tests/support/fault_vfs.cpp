/*
 * Wraps SQLite's default VFS in a copy whose opens go through Open, which gives files the kMethods
 * table: calls pass on to the real file, apart from injected faults, counted and gated syncs, and
 * declined memory maps. The constructor registers the copy as the default and the destructor puts
 * the real one back. A connection picks its VFS when it is opened, so a FaultVfs has to be made
 * before the store opens. All state is file-wide, so one FaultVfs at a time.
 */
#include "tests/support/fault_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <thread>

namespace testing_support {
namespace {

// One file of the wrapped VFS, followed in memory by the real file.
struct FaultFile {
  // SQLite deals in sqlite3_file pointers, which are cast to FaultFile here; that holds only while
  // `base` is the first member.
  sqlite3_file base;
  sqlite3_file* real;
  // Taken from the open flags. Journals and WAL files have it false, so the injected faults pass
  // them by.
  bool mainDb;
};

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
StoreFault g_fault = StoreFault::None;
int g_injected = 0;
std::thread::id g_owner;
std::atomic<int> g_syncsHere{0}, g_syncsElsewhere{0};
std::mutex g_gateMutex;
std::condition_variable g_gateOpened;
// Read and written under g_gateMutex; the count below is atomic so that waitingAtGate() can poll
// it without the lock.
bool g_gateClosed = false;
std::atomic<int> g_atGate{0};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  if (g_fault == StoreFault::ReadError && reinterpret_cast<FaultFile*>(f)->mainDb) {
    ++g_injected;
    return SQLITE_IOERR_READ;
  }
  return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
// The count goes up before the gate, so a sync still held back already shows in syncsElsewhere().
// The owner thread passes straight through, since a test that closed the gate must stay free to
// open it.
int Sync(sqlite3_file* f, int flags) {
  const bool here = std::this_thread::get_id() == g_owner;
  (here ? g_syncsHere : g_syncsElsewhere).fetch_add(1);
  if (!here) {
    std::unique_lock<std::mutex> lock(g_gateMutex);
    ++g_atGate;
    // Waiting frees the mutex, which lets OpenGate() in; the predicate lets a sync through at once
    // when the gate is open and guards against spurious wakeups. The lock ends with this block,
    // before the real sync runs.
    g_gateOpened.wait(lock, [] { return !g_gateClosed; });
    --g_atGate;
  }
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
  // No memory-mapped reads: every page comes through Read, where faults are.
  *out = nullptr;
  (void)f, (void)off, (void)n;
  return SQLITE_OK;
}
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), off, p); }

const sqlite3_io_methods kMethods = {3,           Close,       Read,     Write,       Truncate,    Sync,
                                     FileSize,    Lock,        Unlock,   CheckReserved, FileControl, SectorSize,
                                     DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch,
                                     Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<FaultFile*>(file);
  // After a failed open SQLite calls xClose only when pMethods is set. Left null until the real
  // open succeeds, it keeps Close away from a real file that was never opened.
  f->base.pMethods = nullptr;
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  if (g_fault == StoreFault::OpenDenied && f->mainDb) {
    ++g_injected;
    return SQLITE_CANTOPEN;
  }
  int rc = g_real->xOpen(g_real, name, f->real, flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  f->base.pMethods = &kMethods;
  return SQLITE_OK;
}

}  // namespace

FaultVfs::FaultVfs(StoreFault fault) {
  g_real = sqlite3_vfs_find(nullptr);
  // The copy keeps the real VFS's other entries and its pAppData, so deletes, access checks and
  // the like go directly to the real code.
  g_vfs = *g_real;
  g_vfs.iVersion = std::min(g_real->iVersion, 3);
  g_vfs.zName = "dealership-fault";
  // SQLite allocates this many bytes per file. With a FaultFile of 24 bytes and a real file of 120
  // it is 144, and Open puts the real file at f + 1, byte 24.
  g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
  g_vfs.xOpen = Open;
  g_vfs.pNext = nullptr;
  g_fault = fault;
  g_injected = 0;
  g_owner = std::this_thread::get_id();
  g_syncsHere = 0;
  g_syncsElsewhere = 0;
  sqlite3_vfs_register(&g_vfs, /*makeDflt=*/1);
}

FaultVfs::~FaultVfs() {
  // Comes first, or threads held in Sync would stay blocked.
  OpenGate();
  sqlite3_vfs_unregister(&g_vfs);
  sqlite3_vfs_register(g_real, 1);
  g_fault = StoreFault::None;
}

int FaultVfs::injected() const { return g_injected; }
int FaultVfs::syncsHere() const { return g_syncsHere.load(); }
int FaultVfs::syncsElsewhere() const { return g_syncsElsewhere.load(); }

void FaultVfs::CloseGate() {
  std::lock_guard<std::mutex> lock(g_gateMutex);
  g_gateClosed = true;
}

void FaultVfs::OpenGate() {
  {
    std::lock_guard<std::mutex> lock(g_gateMutex);
    g_gateClosed = false;
  }
  // Wakes all waiters, since several threads may be held at once.
  g_gateOpened.notify_all();
}

int FaultVfs::waitingAtGate() const { return g_atGate.load(); }

}  // namespace testing_support
