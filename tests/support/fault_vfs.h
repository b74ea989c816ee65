#pragma once
// Faults of the machine under the store, for tests: while a FaultVfs lives,
// every SQLite connection the process opens goes through it, and the store's
// file fails the way a sick disk or a denied open would. Works the same as
// root, who reads any file whatever its permissions say.
#include <string>

namespace testing_support {

enum class StoreFault {
  None,
  // Every read of a database file fails with SQLITE_IOERR_READ.
  ReadError,
  // Opening a database file fails as a file the player may not read does.
  OpenDenied,
};

class FaultVfs {
 public:
  explicit FaultVfs(StoreFault fault);
  ~FaultVfs();
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  // Reads and opens that were failed so far.
  int injected() const;
  // Syncs of store files asked for by the thread that made this FaultVfs,
  // and by any other thread.
  int syncsHere() const;
  int syncsElsewhere() const;
  // While closed, a sync asked for by any other thread waits at the gate:
  // the store's worker then holds the file for as long as a test likes, as
  // on a disk that is slow to sync. waitingAtGate() counts those waiting.
  void CloseGate();
  void OpenGate();
  int waitingAtGate() const;
};

}  // namespace testing_support
