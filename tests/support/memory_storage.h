#pragma once
// A stored text kept in memory instead of a file, as a host's own storage
// (the web's) keeps it: for the stores' tests and the fuzzers, which set
// what is stored, make reads and writes fail, and see what was kept aside.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/prefs.h"

namespace testsupport {

class MemoryStorage : public eng::PrefsStorage {
 public:
  // Outlives the storage, so a test reads it after the store is gone.
  struct Shared {
    std::optional<std::string> text;    // nullopt: nothing stored
    std::string readError, writeError;  // set: reads or writes fail so
    std::vector<std::string> keptAside;
    bool canKeepAside = true;
  };

  explicit MemoryStorage(Shared& s) : s_(s) {}
  std::string name() const override { return "memory"; }
  std::optional<std::string> read(std::string& error) override {
    error = s_.readError;
    return s_.text;
  }
  std::string keepAside() override {
    if (!s_.canKeepAside) return "";
    s_.keptAside.push_back(s_.text.value_or(""));
    s_.text.reset();
    return "memory.damaged-" + std::to_string(s_.keptAside.size());
  }
  bool write(const std::string& text, std::string& error) override {
    if (!s_.writeError.empty()) {
      error = s_.writeError;
      return false;
    }
    s_.text = text;
    return true;
  }

 private:
  Shared& s_;
};

}  // namespace testsupport
