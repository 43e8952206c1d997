/*
 * Wraps SQLite's default VFS: xOpen opens the real file in memory just behind our own and installs
 * a method table whose functions pass each call on to it. Only xWrite looks at the shared flag
 * that failWrites() sets, so reads, locks and syncs go on working while writes fail.
 * registerFailingVfs() must run before a database is opened by the VFS's name.
 */
#include "tests/support/failing_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace testsupport {

namespace {

// Atomic because a test flips it on its own thread while the store may be writing on another.
std::atomic<bool> gFail{false};
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs;
sqlite3_io_methods gMethods;

// Our file, with the real VFS's file right behind it.
struct File {
  // Must stay the first member: SQLite knows the file by a pointer to this base, and of() casts it
  // back to File.
  sqlite3_file base;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* real(sqlite3_file* f) { return of(f)->real(); }

int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return real(f)->pMethods->xRead(real(f), p, n, off); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
  // Returns before the real file is touched, so a refused write leaves no partial data.
  if (gFail) return SQLITE_FULL;
  return real(f)->pMethods->xWrite(real(f), p, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); }
int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); }
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
  return real(f)->pMethods->xFetch(real(f), off, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return real(f)->pMethods->xUnfetch(real(f), off, p); }

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  // SQLite calls xClose after a failed open if pMethods is set. So it is cleared first and set
  // only when the real VFS set its own, which keeps the two in step whatever rc says.
  f->pMethods = nullptr;
  const int rc = gReal->xOpen(gReal, name, real(f), flags, outFlags);
  if (real(f)->pMethods != nullptr) f->pMethods = &gMethods;
  return rc;
}

}  // namespace

void registerFailingVfs() {
  static std::once_flag once;
  std::call_once(once, [] {
    gReal = sqlite3_vfs_find(nullptr);
    // Starts as a copy, so whatever is not replaced below, such as deleting files or telling the
    // time, runs the default VFS's own functions.
    gVfs = *gReal;
    gVfs.zName = kFailingVfs;
    // SQLite allocates this many bytes per open file: ours plus what the real VFS asks for its
    // own.
    gVfs.szOsFile = static_cast<int>(sizeof(File)) + gReal->szOsFile;
    gVfs.xOpen = xOpen;
    gVfs.pNext = nullptr;
    // Version 3 of the table includes the shared memory methods, which WAL needs, and the
    // memory-mapping pair xFetch and xUnfetch.
    gMethods = sqlite3_io_methods{3,
                                  xClose,
                                  xRead,
                                  xWrite,
                                  xTruncate,
                                  xSync,
                                  xFileSize,
                                  xLock,
                                  xUnlock,
                                  xCheckReservedLock,
                                  xFileControl,
                                  xSectorSize,
                                  xDeviceCharacteristics,
                                  xShmMap,
                                  xShmLock,
                                  xShmBarrier,
                                  xShmUnmap,
                                  xFetch,
                                  xUnfetch};
    // The 0 keeps the default VFS as it is, so only connections that ask for this one by name can
    // be made to fail.
    sqlite3_vfs_register(&gVfs, 0);
  });
}

void failWrites(bool on) { gFail = on; }

}  // namespace testsupport
