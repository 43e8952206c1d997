#pragma once
// One small file read and replaced whole: the one way the preferences and
// the app's settings reach the disk.
//
// Reading takes regular files only, opened without blocking (a FIFO or a
// device in the file's place is refused, never waited on), and never more
// than kMaxSize + 1 bytes (a link to /dev/zero or a sparse file cannot fill
// the memory; a text over kMaxSize is refused by checkText()).
//
// Writing goes to a new "<path>.tmp-XXXXXX" (random, created exclusively, so
// a link planted beside the file is never followed and two writers never
// share one), then: write, fsync of the temporary, close, rename over the
// file, fsync of the folder. Missing folders are created with mode 0700. A
// failure leaves the old file as it was and removes the temporary;
// temporaries that killed runs left behind are removed at the next read.
//
// A damaged file is kept aside as "<path>.damaged-<n>" (the first free n
// from 1; an earlier kept copy is never replaced).
#include <cstddef>
#include <optional>
#include <string>

#include "engine/platform/file_calls.h"
#include "engine/platform/prefs.h"

namespace eng {

class SmallFile : public PrefsStorage {
 public:
  // A small file is a few hundred bytes; anything far larger is not ours.
  static constexpr size_t kMaxSize = 1 << 20;

  explicit SmallFile(std::string path) : path_(std::move(path)) {}

  std::string name() const override { return path_; }
  // nullopt with no error: there is no file.
  std::optional<std::string> read(std::string& error) override;
  std::string keepAside() override;
  bool write(const std::string& text, std::string& error) override;

  // The calls write() makes; tests pass one that fails. Not owned.
  void useFileCalls(FileCalls& calls) { calls_ = &calls; }

 private:
  std::string path_;
  FileCalls* calls_ = &FileCalls::system();
};

}  // namespace eng
