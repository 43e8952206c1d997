// The store under failing system calls and under SIGKILL in mid-save (the
// reader's settings file too): after each, it loads as exactly the old or the
// new value, and no temporary is left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/reader_settings/reader_settings.h"
#include "app/translation/translations.h"
#include "engine/platform/file_calls.h"
#include "engine/platform/prefs.h"
#include "tests/support/app_prefs.h"
#include "tests/support/kill_loop.h"
#include "tests/support/test_book.h"

namespace {

namespace fs = std::filesystem;
using Preferences = testsupport::AppPrefs;

enum class Call { write, fsync, rename, close };

const char* nameOf(Call c) {
  switch (c) {
    case Call::write: return "write";
    case Call::fsync: return "fsync";
    case Call::rename: return "rename";
    case Call::close: return "close";
  }
  return "?";
}

// Fails the k-th call of one kind (and, if `persist`, every later one).
// Writes are cut short to a few bytes, so a save makes many of them and a
// failure can land in the middle of the text.
class FailingCalls : public eng::FileCalls {
 public:
  FailingCalls(Call which, int k, bool persist) : which_(which), k_(k), persist_(persist) {}

  ssize_t write(int fd, const void* data, size_t size) override {
    if (fails(Call::write)) return failWith(ENOSPC);
    return FileCalls::write(fd, data, size < 5 ? size : 5);
  }
  int fsync(int fd) override { return fails(Call::fsync) ? failWith(EIO) : FileCalls::fsync(fd); }
  int rename(const char* from, const char* to) override {
    return fails(Call::rename) ? failWith(EXDEV) : FileCalls::rename(from, to);
  }
  int close(int fd) override {
    const int r = FileCalls::close(fd);
    return fails(Call::close) ? failWith(EIO) : r;
  }

  int injected() const { return injected_; }

 private:
  bool fails(Call c) {
    if (c != which_) return false;
    ++seen_;
    const bool fail = seen_ == k_ || (persist_ && seen_ > k_);
    injected_ += fail ? 1 : 0;
    return fail;
  }
  static int failWith(int err) {
    errno = err;
    return -1;
  }

  Call which_;
  int k_;
  bool persist_;
  int seen_ = 0;
  int injected_ = 0;
};

struct Bookmark {
  int chapter;
  float scroll;
  int size;
};
constexpr Bookmark kOld{3, 0.25F, 40};
constexpr Bookmark kNew{17, 0.625F, 52};

void put(Preferences& prefs, const Bookmark& b) {
  prefs.setInt("capitulo", b.chapter);
  prefs.setFloat("versiculo", b.scroll);
  prefs.setInt("fonte", b.size);
}

// Which bookmark the file holds: 'o'ld, 'n'ew, or 'x' for anything else.
char storedBookmark(const std::string& path) {
  const Preferences back(path);
  if (!back.lastError().empty()) return 'x';
  const auto is = [&](const Bookmark& b) {
    return back.getInt("capitulo") == b.chapter && back.getFloat("versiculo") == b.scroll &&
           back.getInt("fonte") == b.size;
  };
  return is(kOld) ? 'o' : is(kNew) ? 'n' : 'x';
}

int entriesIn(const fs::path& dir) {
  return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(PrefsUnderFaults, EveryFailingCallOfASaveLeavesOldOrNew) {
  const testsupport::ScopedTempDir dir;
  const std::string path = (dir.path() / "prefs.json").string();
  for (const Call call : {Call::write, Call::fsync, Call::rename, Call::close}) {
    for (const bool persist : {false, true}) {
      for (int k = 1;; ++k) {
        SCOPED_TRACE(std::string(nameOf(call)) + " #" + std::to_string(k) + (persist ? " and after" : " once"));
        {
          Preferences prefs(path);
          put(prefs, kOld);
          ASSERT_TRUE(prefs.flush()) << prefs.lastError();
        }
        FailingCalls calls(call, k, persist);
        Preferences prefs(path);
        put(prefs, kNew);
        prefs.useFileCalls(calls);
        const bool ok = prefs.flush();
        if (calls.injected() == 0) {
          // k is past the calls a save makes: every k of this kind is done.
          EXPECT_TRUE(ok) << prefs.lastError();
          EXPECT_GT(k, 1) << "a save makes at least one " << nameOf(call);
          break;
        }
        EXPECT_FALSE(ok) << "a failed call must fail the save";
        EXPECT_NE(prefs.lastError().find(path), std::string::npos) << prefs.lastError();
        // Only a failure after the rename may leave the new file, and it
        // says so.
        const bool savedAnyway = prefs.lastError().find("saved, but") != std::string::npos;
        EXPECT_EQ(storedBookmark(path), savedAnyway ? 'n' : 'o') << prefs.lastError();
        EXPECT_EQ(entriesIn(dir.path()), 1) << "no temporary is left behind";
        EXPECT_EQ(prefs.getInt("capitulo"), kNew.chapter) << "the values stay in memory";

        // The next save goes through once the fault is gone.
        if (persist) prefs.useFileCalls(eng::FileCalls::system());
        EXPECT_TRUE(prefs.flush()) << prefs.lastError();
        EXPECT_EQ(storedBookmark(path), 'n');
        ASSERT_LT(k, 10000) << "the save never stops calling " << nameOf(call);
      }
    }
  }
}

// Records the calls of a save (a run of writes as one), each on the file or
// the folder, and fails the one at `failAt`.
class RecordingCalls : public eng::FileCalls {
 public:
  explicit RecordingCalls(int failAt) : failAt_(failAt) {}

  ssize_t write(int fd, const void* data, size_t size) override {
    if (record("write", fd)) return failWith(ENOSPC);
    return FileCalls::write(fd, data, size);
  }
  int fsync(int fd) override { return record("fsync", fd) ? failWith(EIO) : FileCalls::fsync(fd); }
  int close(int fd) override {
    const bool fail = record("close", fd);
    const int r = FileCalls::close(fd);
    return fail ? failWith(EBADF) : r;
  }
  int rename(const char* from, const char* to) override {
    return record("rename", -1) ? failWith(EXDEV) : FileCalls::rename(from, to);
  }

  std::vector<std::string> calls;

 private:
  bool record(const std::string& name, int fd) {
    struct stat st {};
    std::string call = name;
    if (fd >= 0) call += ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? " folder" : " file";
    if (!calls.empty() && calls.back() == call && name == "write") return false;
    calls.push_back(call);
    return static_cast<int>(calls.size()) - 1 == failAt_;
  }
  static int failWith(int err) {
    errno = err;
    return -1;
  }
  int failAt_;
};

TEST(PrefsUnderFaults, ASaveWritesSyncsClosesRenamesThenSyncsTheFolderAndEachFailureSaysWhich) {
  const std::vector<std::string> order = {"write file", "fsync file",   "close file",
                                          "rename",     "fsync folder", "close folder"};
  struct Failing {
    int at;                         // index in `order`
    const char* says;               // in lastError()
    char stored;                    // what the file holds after
    std::vector<std::string> made;  // the calls made
  };
  const Failing cases[] = {
      {-1, "", 'n', order},
      {0, "cannot write", 'o', {"write file", "close file"}},
      {1, "cannot sync", 'o', {"write file", "fsync file", "close file"}},
      {2, "cannot close", 'o', {"write file", "fsync file", "close file"}},
      {3, "cannot rename", 'o', {"write file", "fsync file", "close file", "rename"}},
      {4, "saved, but cannot sync directory", 'n', order},
      {5, "saved, but cannot sync directory", 'n', order},
  };
  const testsupport::ScopedTempDir dir;
  const std::string path = (dir.path() / "prefs.json").string();
  for (const Failing& c : cases) {
    SCOPED_TRACE(c.at < 0 ? std::string("nothing fails") : order[static_cast<size_t>(c.at)] + " fails");
    {
      Preferences prefs(path);
      put(prefs, kOld);
      ASSERT_TRUE(prefs.flush()) << prefs.lastError();
    }
    RecordingCalls calls(c.at);
    Preferences prefs(path);
    put(prefs, kNew);
    prefs.useFileCalls(calls);
    EXPECT_EQ(prefs.flush(), c.at < 0) << prefs.lastError();
    EXPECT_EQ(calls.calls, c.made);
    if (c.at >= 0) {
      EXPECT_NE(prefs.lastError().find(c.says), std::string::npos) << prefs.lastError();
    }
    EXPECT_EQ(storedBookmark(path), c.stored) << prefs.lastError();
  }
}

// The number of kills: JOSUE_PREFS_KILLS, or a few hundred.
int killCount() {
  const char* v = std::getenv("JOSUE_PREFS_KILLS");
  return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 300;
}

// A store saved again and again by a child that is killed at random: the
// preferences file and the reader's settings file.
struct KilledStore {
  const char* name;
  const char* file;
  // Opens the store at path; the returned call saves n and says if it went well.
  std::function<std::function<bool(int)>(const std::string& path)> open;
  // What the store holds now; nullopt when it does not load cleanly.
  std::function<std::optional<int>(const std::string& path)> stored;
};

const app::SettingKey<int> kCount{"contagem", 0, [](const app::SettingJson& j) -> std::optional<int> {
                                    if (!j.is_number_integer()) return std::nullopt;
                                    return j.get<int>();
                                  }};

const KilledStore kKilledStores[] = {
    {"preferences", "prefs.json",
     [](const std::string& path) {
       auto prefs = std::make_shared<Preferences>(path);
       return std::function<bool(int)>([prefs](int n) {
         prefs->setInt("capitulo", n);
         prefs->setFloat("versiculo", static_cast<float>(n) / 1024.0F);
         return prefs->flush();
       });
     },
     [](const std::string& path) -> std::optional<int> {
       const Preferences back(path);
       if (!back.lastError().empty()) return std::nullopt;
       const int n = back.getInt("capitulo");
       if (back.getFloat("versiculo") != static_cast<float>(n) / 1024.0F) return std::nullopt;
       return n;
     }},
    {"reader settings", "settings.json",
     [](const std::string& path) {
       auto settings = std::make_shared<app::ReaderSettings>(fs::path(path));
       return std::function<bool(int)>([settings](int n) {
         return !settings->set(kCount, n) &&
                !settings->set(app::kTranslationSetting, std::string(n % 2 != 0 ? "TB" : "BLIVRE"));
       });
     },
     [](const std::string& path) -> std::optional<int> {
       app::ReaderSettings back{fs::path(path)};
       bool clean = true;
       back.reportTo([&](const std::string&) { clean = false; });
       const int n = back.get(kCount);
       // The translation is saved after the count: it matches n or n - 1.
       const std::string v = back.get(app::kTranslationSetting);
       if (!clean || (v != (n % 2 != 0 ? "TB" : "BLIVRE") && v != (n % 2 != 0 ? "BLIVRE" : "TB"))) return std::nullopt;
       return n;
     }},
};

TEST(PrefsUnderFaults, SigkillDuringSavesNeverTearsTheStore) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 4000);
  const int kills = killCount();
  for (const KilledStore& store : kKilledStores) {
    SCOPED_TRACE(store.name);
    const testsupport::ScopedTempDir dir;
    const std::string path = (dir.path() / store.file).string();
    int lastStarted = 0;  // saves number their value 1, 2, 3, ... across kills
    for (int kill = 0; kill < kills; ++kill) {
      // Each save is announced before it starts: the newest value the file may hold.
      const testsupport::KilledChild child = testsupport::killMidWork(
          lastStarted + 1, std::chrono::microseconds(delayUs(rng)), [&] { return store.open(path); });
      ASSERT_TRUE(child.killed) << "the saving child stopped by itself, status " << child.status << ", kill " << kill;
      lastStarted = child.lastStarted;

      const std::optional<int> stored = store.stored(path);
      ASSERT_TRUE(stored) << "kill " << kill << ": the store does not load cleanly";
      ASSERT_TRUE(*stored == lastStarted || *stored == lastStarted - 1)
          << "kill " << kill << ": holds " << *stored << ", last save started " << lastStarted;
      lastStarted = *stored;  // the next run continues from what is on disk
    }
    store.stored(path);  // cleans what the last kill left
    EXPECT_EQ(entriesIn(dir.path()), 1) << "temporaries of killed saves are removed at the next open";
  }
}

}  // namespace
