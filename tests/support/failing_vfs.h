#pragma once
// A SQLite VFS over the default one whose writes fail on demand, as on a
// full disk: for tests of what the annotation store does when it cannot
// write.
namespace testsupport {

inline constexpr const char* kFailingVfs = "josue-failing";

// Registers the VFS (once); later calls do nothing.
void registerFailingVfs();
// While on, every write through the VFS fails with SQLITE_FULL.
void failWrites(bool on);

}  // namespace testsupport
