/*
 * Exercises a preferences store by writing through one instance and reading back through a fresh
 * one, so that what is checked has really passed through storage. The fixture gives each test a
 * private directory and a store path that does not exist yet, and the tests then place good,
 * damaged or odd entries there before opening. They look at three things after opening or
 * flushing: the values, the text of `lastError()`, and which files are left on disk. The last two
 * tests run the same store over an in-memory storage, where read, write and keep-aside failures
 * can be set directly.
 */
#include "engine/platform/prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/app_prefs.h"
#include "tests/support/fifo.h"
#include "tests/support/memory_storage.h"

namespace {

namespace fs = std::filesystem;
using Preferences = testsupport::AppPrefs;

// A missing file and an empty one both come back as an empty string, so tests that care about the
// difference check `fs::exists` as well.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Returns void because `ASSERT_TRUE` expands to a bare `return`. A failure here leaves only this
// helper, and the calling test carries on with the failure recorded.
void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << p;
}

// Comparing bits instead of values tells -0.0 from 0.0, which `==` treats as equal.
uint32_t bitsOf(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Gives each test an empty directory of its own, so tests may count its entries and expect to find
// nothing but what they made.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and the counter
    // separates tests within one process. Ids are reused, so a directory left by an earlier run
    // that ended before `TearDown` is cleared before use.
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / ("josue-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "prefs.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  // Kept as a string because tests append suffixes such as ".damaged-1" to it to name neighbouring
  // files. `SetUp` does not create the file.
  std::string path_;
};

TEST_F(PrefsTest, MissingFileIsAnEmptyStoreWithoutError) {
  Preferences prefs(path_);
  EXPECT_EQ(prefs.lastError(), "");
  EXPECT_FALSE(prefs.has("capitulo"));
  EXPECT_EQ(prefs.getInt("capitulo"), 0);
  EXPECT_EQ(prefs.getFloat("versiculo"), 0.0F);
  EXPECT_FALSE(fs::exists(path_)) << "opening must not create the file";
}

TEST_F(PrefsTest, RoundTripKeepsExactValues) {
  // Covers both ends of the float range, signed zero, the infinities and NaN, which JSON numbers
  // cannot express. The last two entries differ only in the sign bit.
  const float floats[] = {0.1F, 1e-7F, 0.999999F, -0.25F, -0.1F, 1.0F / 3.0F, std::nextafter(1.0F, 2.0F),
                          std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), -0.0F,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          // The one float magnitude whose shortest text
                          // ("7.038531e-26"), read as a double and then rounded
                          // to float, lands on a neighbour.
                          std::bit_cast<float>(uint32_t{0x15ae43fd}), std::bit_cast<float>(uint32_t{0x95ae43fd})};
  // The limits show that the whole 32-bit range survives, and 0 that a stored zero is written like
  // any other value.
  const int ints[] = {0, 3, -1, INT32_MAX, INT32_MIN};
  {
    Preferences prefs(path_);
    for (size_t i = 0; i < std::size(floats); ++i) prefs.setFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i) prefs.setInt("i" + std::to_string(i), ints[i]);
    ASSERT_TRUE(prefs.flush()) << prefs.lastError();
    EXPECT_EQ(prefs.lastError(), "");
  }
  Preferences back(path_);
  ASSERT_EQ(back.lastError(), "");
  for (size_t i = 0; i < std::size(floats); ++i) {
    const float got = back.getFloat("f" + std::to_string(i));
    // NaN is unequal even to itself, and only its being NaN is required here, not its exact bits.
    if (std::isnan(floats[i]))
      EXPECT_TRUE(std::isnan(got));
    else
      EXPECT_EQ(bitsOf(got), bitsOf(floats[i])) << "wrote " << floats[i] << ", read " << got;
  }
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(back.getInt("i" + std::to_string(i)), ints[i]);

  // The documented layout, which other tools may read.
  const auto doc = nlohmann::json::parse(readBytes(path_));
  EXPECT_EQ(doc["format"], "josue-prefs");
  EXPECT_EQ(doc["version"], 1);
  // Keys carry the array index, so "i1" is the second int, 3, and "f3" the fourth float, -0.25.
  // That float is exact in binary, so comparing it with a double literal needs no tolerance.
  EXPECT_EQ(doc["values"]["i1"]["int"], 3);
  EXPECT_EQ(doc["values"]["f3"]["float"], -0.25);
  // Owner read and write only, mode 0600: other users of the machine get no access to the stored
  // values.
  EXPECT_EQ((fs::status(path_).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PrefsTest, EachKeyHoldsOneKind) {
  Preferences prefs(path_);
  prefs.setInt("capitulo", 7);
  prefs.setFloat("versiculo", 0.5F);
  // Asking for the other kind gives that getter's zero default and does not convert: 7 stored as
  // an int reads as 0.0 through `getFloat`. `has` looks at the key alone, whatever its kind.
  EXPECT_EQ(prefs.getFloat("capitulo"), 0.0F);
  EXPECT_EQ(prefs.getInt("versiculo"), 0);
  EXPECT_TRUE(prefs.has("capitulo"));
  EXPECT_FALSE(prefs.has("fonte"));

  prefs.setFloat("capitulo", 2.5F);  // replaces the int
  ASSERT_TRUE(prefs.flush()) << prefs.lastError();
  Preferences back(path_);
  EXPECT_EQ(back.getInt("capitulo"), 0);
  EXPECT_EQ(back.getFloat("capitulo"), 2.5F);
  EXPECT_EQ(back.getInt("versiculo"), 0);
  EXPECT_EQ(back.getFloat("versiculo"), 0.5F);
}

TEST_F(PrefsTest, DeleteAllThenFlushLeavesOnlyNewKeys) {
  {
    Preferences prefs(path_);
    prefs.setInt("capitulo", 5);
    prefs.setInt("antigo", 9);
    prefs.setFloat("versiculo", 0.75F);
    ASSERT_TRUE(prefs.flush()) << prefs.lastError();
  }
  {
    Preferences prefs(path_);
    // This instance has loaded three keys from disk. If `flush` merged with the file instead of
    // replacing its contents, "antigo" and "versiculo" would come back.
    prefs.deleteAll();
    EXPECT_FALSE(prefs.has("antigo"));
    prefs.setInt("capitulo", 11);
    ASSERT_TRUE(prefs.flush()) << prefs.lastError();
  }
  Preferences back(path_);
  EXPECT_EQ(back.getInt("capitulo"), 11);
  EXPECT_FALSE(back.has("antigo"));
  EXPECT_FALSE(back.has("versiculo"));
  EXPECT_EQ(nlohmann::json::parse(readBytes(path_))["values"].size(), 1U);
}

TEST_F(PrefsTest, TheFormatTagIsTheOwnersAndAnotherOwnersFileIsRefused) {
  {
    eng::Preferences mine(path_, "other-app");
    mine.setInt("capitulo", 4);
    ASSERT_TRUE(mine.flush()) << mine.lastError();
  }
  EXPECT_EQ(nlohmann::json::parse(readBytes(path_))["format"], "other-app");
  // Both reads of the file must come before the app's own store opens it below, because a store
  // with a foreign format tag is moved aside as damaged and would no longer be at `path_`.
  EXPECT_EQ(eng::Preferences(path_, "other-app").getInt("capitulo"), 4);
  Preferences app(path_);
  EXPECT_FALSE(app.has("capitulo"));
  EXPECT_NE(app.lastError().find("\"josue-prefs\""), std::string::npos) << app.lastError();
}

// One unusable file and the text its error must contain. The contents are a `std::string` with its
// own length, since some cases hold NUL bytes that would end a C string early.
struct Damage {
  const char* name;
  std::string bytes;
  std::string mentions;  // what the error must point at
};

TEST_F(PrefsTest, DamagedFileIsKeptAsideAndStoreStartsEmpty) {
  const std::string head = R"({"format":"josue-prefs","version":1,"values":)";
  const std::string good = head + R"({"capitulo":{"int":3},"versiculo":{"float":0.25}}})";
  // The explicit lengths keep bytes past a NUL: the binary case is 18 bytes, 8 of signature and
  // then the first NUL, hence "byte 8" counting from zero. Cutting 7 bytes off `good` removes
  // `0.25}}}` and leaves a float without its value. 2147483648 is INT32_MAX plus one. 1e300 fits a
  // double but not a float, while 1e999 fits neither, so the two are refused at different stages.
  // 3.4028236e38 lies beyond the point where rounding to float still gives FLT_MAX.
  const Damage cases[] = {
      {"empty", "", "empty"},
      {"truncated", good.substr(0, good.size() - 7), "not valid JSON"},
      {"text", "capitulo=3\n", "not valid JSON"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18), "NUL byte at byte 8"},
      {"bad utf-8 key", head + "{\"cap\xff\":{\"int\":3}}}", "not valid JSON"},
      {"top-level array", "[1,2,3]", "top level"},
      {"other format", R"({"format":"other","version":1,"values":{}})", "\"format\""},
      {"newer version", R"({"format":"josue-prefs","version":2,"values":{}})", "\"version\""},
      {"values not object", head + "[]}", "\"values\""},
      {"bare number", head + R"({"capitulo":3}})", "values.\"capitulo\""},
      {"int is fraction", head + R"({"capitulo":{"int":3},"fonte":{"int":40.5}}})", "values.\"fonte\".int"},
      {"int out of range", head + R"({"fonte":{"int":2147483648}}})", "values.\"fonte\".int"},
      {"float is text", head + R"({"versiculo":{"float":"half"}}})", "values.\"versiculo\".float"},
      {"float out of range", head + R"({"versiculo":{"float":1e300}}})", "values.\"versiculo\".float"},
      // Beyond double: the JSON reader itself refuses these numbers.
      {"float beyond double", head + R"({"versiculo":{"float":1e999}}})", "1e999"},
      {"negative float beyond double", head + R"({"versiculo":{"float":-1e400}}})", "-1e400"},
      {"int beyond double", head + R"({"capitulo":{"int":1e999}}})", "1e999"},
      {"text after a NUL", good + std::string("\0{\"junk\"", 9), "NUL byte at byte " + std::to_string(good.size())},
      {"NUL inside", good.substr(0, 10) + std::string(1, '\0') + good.substr(10), "NUL byte at byte 10"},
      {"float just past FLT_MAX", head + R"({"versiculo":{"float":3.4028236e38}}})", "values.\"versiculo\".float"},
      {"two kinds", head + R"({"capitulo":{"int":3,"float":3.0}}})", "values.\"capitulo\""},
      {"unknown kind", head + R"({"capitulo":{"string":"3"}}})", "values.\"capitulo\""},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path_, c.bytes);
    Preferences prefs(path_);
    // Several cases hold a valid "capitulo" beside the fault, such as the one where "fonte" is
    // 40.5. It must not be salvaged, or a half-loaded store could later be flushed as if complete.
    EXPECT_FALSE(prefs.has("capitulo")) << "a damaged file is rejected whole";
    EXPECT_EQ(prefs.getInt("capitulo"), 0);
    EXPECT_NE(prefs.lastError().find(path_), std::string::npos) << prefs.lastError();
    EXPECT_NE(prefs.lastError().find(c.mentions), std::string::npos) << prefs.lastError();
    const std::string aside = path_ + ".damaged-1";
    EXPECT_FALSE(fs::exists(path_));
    ASSERT_TRUE(fs::exists(aside)) << prefs.lastError();
    EXPECT_NE(prefs.lastError().find(aside), std::string::npos) << prefs.lastError();
    EXPECT_EQ(readBytes(aside), c.bytes);
    // Frees the name for the next case. Otherwise its copy would take the next number and the
    // check for ".damaged-1" would look at old bytes.
    fs::remove(aside);
  }
}

// The number in the suffix moves on to one that is free: with ".damaged-1" taken, the new copy
// becomes ".damaged-2" and both keep their contents.
TEST_F(PrefsTest, DamagedCopiesAreNeverOverwritten) {
  writeBytes(path_ + ".damaged-1", "first");
  writeBytes(path_, "second");
  {
    Preferences prefs(path_);
    EXPECT_NE(prefs.lastError().find(".damaged-2"), std::string::npos) << prefs.lastError();
    prefs.setInt("capitulo", 4);
    ASSERT_TRUE(prefs.flush()) << prefs.lastError();
    // A successful flush clears the error left by opening, so `lastError()` does not go on
    // reporting damage that has been dealt with.
    EXPECT_EQ(prefs.lastError(), "");
  }
  EXPECT_EQ(readBytes(path_ + ".damaged-1"), "first");
  EXPECT_EQ(readBytes(path_ + ".damaged-2"), "second");
  Preferences back(path_);
  EXPECT_EQ(back.lastError(), "");
  EXPECT_EQ(back.getInt("capitulo"), 4);
}

TEST_F(PrefsTest, UnreadableStoreIsLeftInPlace) {
  // Root reads any file regardless of mode, so a directory stands in for an
  // unreadable store.
  fs::create_directory(path_);
  // The content would show it if the open or the failed flush emptied or replaced the directory.
  writeBytes(fs::path(path_) / "inside", "x");
  Preferences prefs(path_);
  EXPECT_FALSE(prefs.has("capitulo"));
  EXPECT_NE(prefs.lastError().find(path_), std::string::npos) << prefs.lastError();
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_FALSE(fs::exists(path_ + ".damaged-1"));
  prefs.setInt("capitulo", 1);
  EXPECT_FALSE(prefs.flush());
  EXPECT_EQ(readBytes(fs::path(path_) / "inside"), "x");
  // Only the directory at `path_` itself may be left in `dir_`.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "a failed flush removes its temporary";
}

// A plain blocking open of a FIFO for reading waits until some process opens it for writing, which
// would hang the app at start. The store must report the wrong file type instead, and unlike
// damaged contents the FIFO is not moved aside.
TEST_F(PrefsTest, FifoInPlaceOfTheStoreIsNotWaitedOn) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  std::string error;
  EXPECT_TRUE(testsupport::finishesWithoutWaitingOnFifo(path_, [&] { error = Preferences(path_).lastError(); }));
  EXPECT_NE(error.find(path_), std::string::npos) << error;
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_EQ(fs::status(path_).type(), fs::file_type::fifo) << "left where it is";
}

TEST_F(PrefsTest, FlushCreatesMissingDirectories) {
  const fs::path nested = dir_ / "a" / "b" / "josue";
  const std::string path = (nested / "prefs.json").string();
  Preferences prefs(path);
  prefs.setInt("capitulo", 2);
  ASSERT_TRUE(prefs.flush()) << prefs.lastError();
  // Created directories are open to their owner alone, mode 0700. The outermost and innermost are
  // both checked, so restricting just the last one would not pass.
  EXPECT_EQ(fs::status(nested).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(dir_ / "a").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(Preferences(path).getInt("capitulo"), 2);
}

// A missing file is a normal empty store, but a path that runs through a regular file can never
// hold one, so opening already reports it.
TEST_F(PrefsTest, FlushFailsWhenParentIsAFile) {
  writeBytes(dir_ / "blocker", "not a directory");
  const std::string path = (dir_ / "blocker" / "josue" / "prefs.json").string();
  Preferences prefs(path);
  EXPECT_NE(prefs.lastError().find(path), std::string::npos) << "a store that cannot exist is reported";
  prefs.setInt("capitulo", 1);
  EXPECT_FALSE(prefs.flush());
  EXPECT_NE(prefs.lastError().find(path), std::string::npos) << prefs.lastError();
  EXPECT_EQ(readBytes(dir_ / "blocker"), "not a directory");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(PrefsTest, TemporariesOfKilledRunsAreRemovedAtOpen) {
  // Cut off inside a key, as an interrupted write would leave it. Its value 99 differs from the
  // stored 1, so reading a leftover in place of the store would be noticed.
  const std::string half = R"({"format":"josue-prefs","version":1,"values":{"capitulo":{"int":99},"ver)";
  {
    Preferences prefs(path_);
    prefs.setInt("capitulo", 1);
    ASSERT_TRUE(prefs.flush()) << prefs.lastError();
  }
  // A leftover is recognised by the store's own name, ".tmp-" and exactly six characters. The
  // names to be kept miss that by one: "12345" has five, "a1B2c3d" seven, and another belongs to a
  // different store.
  const std::vector<std::string> orphans = {path_ + ".tmp-a1B2c3", path_ + ".tmp-XXXXXX"};
  for (const auto& o : orphans) writeBytes(o, half);
  // Not ours: other names, a link that looks like a temporary, and one a
  // running flush still holds locked.
  const std::vector<std::string> kept = {path_ + ".tmp-12345", path_ + ".tmp-a1B2c3d",
                                         (dir_ / "other.json.tmp-a1B2c3").string(), path_ + ".damaged-1"};
  for (const auto& k : kept) writeBytes(k, half);
  const fs::path outside = dir_ / "outside";
  writeBytes(outside, "precious");
  fs::create_symlink(outside, path_ + ".tmp-LiNk00");
  const std::string busy = path_ + ".tmp-busy00";
  writeBytes(busy, half);
  // A `flock` lock belongs to the open file description, so a separate open conflicts with it even
  // within one process. That lets this test play the part of another running flush.
  const int busyFd = ::open(busy.c_str(), O_RDONLY);
  ASSERT_GE(busyFd, 0);
  ASSERT_EQ(::flock(busyFd, LOCK_EX), 0);

  // Must be opened before `busyFd` is closed, since closing releases the lock and the busy file
  // would then look like any other leftover.
  Preferences prefs(path_);
  ::close(busyFd);
  EXPECT_EQ(prefs.lastError(), "");
  EXPECT_EQ(prefs.getInt("capitulo"), 1);
  for (const auto& o : orphans) EXPECT_FALSE(fs::exists(o)) << o;
  for (const auto& k : kept) EXPECT_EQ(readBytes(k), half) << k;
  EXPECT_TRUE(fs::exists(busy)) << "a temporary in use is left to its flush";
  EXPECT_TRUE(fs::is_symlink(path_ + ".tmp-LiNk00"));
  EXPECT_EQ(readBytes(outside), "precious");
}

TEST_F(PrefsTest, PlantedLinksAreNeverFollowed) {
  // A directory others can write: links planted at the old fixed temporary
  // name and at every name a flush could pick must not send the write
  // elsewhere, and the store must stay a file of its own.
  const fs::path victim = dir_ / "victim";
  writeBytes(victim, "precious");
  fs::create_symlink(victim, path_ + ".tmp-" + std::to_string(::getpid()));
  fs::create_symlink(victim, path_ + ".tmp-XXXXXX");
  // Each round opens anew, so cleaning up at open and replacing an existing store are both
  // repeated with the links in place.
  for (int i = 0; i < 3; ++i) {
    Preferences prefs(path_);
    prefs.setInt("capitulo", i + 1);
    ASSERT_TRUE(prefs.flush()) << prefs.lastError();
  }
  EXPECT_EQ(readBytes(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(path_));
  EXPECT_EQ(Preferences(path_).getInt("capitulo"), 3);
  // `symlink_status` describes the link itself, where `status` would follow it to the victim.
  // Anything besides the victim, the store and links would be a temporary left behind.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_TRUE(e.path() == victim || e.path() == path_ || fs::is_symlink(e.symlink_status())) << e.path();
}

// JSON text has to be valid UTF-8, so a key with the byte 0xff cannot be written. The problem
// shows at `flush`, which must fail before touching the stored file, leaving the earlier contents
// byte for byte.
TEST_F(PrefsTest, KeyThatIsNotUtf8FailsTheFlush) {
  {
    Preferences prefs(path_);
    prefs.setInt("capitulo", 1);
    ASSERT_TRUE(prefs.flush()) << prefs.lastError();
  }
  const std::string before = readBytes(path_);
  Preferences prefs(path_);
  prefs.setInt("cap\xff", 2);
  EXPECT_FALSE(prefs.flush());
  EXPECT_NE(prefs.lastError().find(path_), std::string::npos) << prefs.lastError();
  EXPECT_EQ(readBytes(path_), before);
}

}  // namespace

// The store over other storage (the web's browser storage): the same text as
// the file, and a damaged text kept aside with the store starting empty.
using testsupport::MemoryStorage;

TEST_F(PrefsTest, OtherStorageHoldsTheSameTextAsTheFile) {
  Preferences file(path_);
  // Declared before the stores that use it, so it outlives them. It holds the stored text apart
  // from any one `MemoryStorage`, which is how a second store can read what the first wrote.
  MemoryStorage::Shared mem;
  Preferences stored(std::make_unique<MemoryStorage>(mem));
  EXPECT_TRUE(stored.lastError().empty());
  for (Preferences* p : {&file, &stored}) {
    p->setInt("capitulo", 7);
    p->setFloat("versiculo", 0.1F);
    ASSERT_TRUE(p->flush()) << p->lastError();
  }
  // Stops the test if nothing was stored, since the next line dereferences the optional.
  ASSERT_TRUE(mem.text);
  EXPECT_EQ(*mem.text, readBytes(path_));
  Preferences again(std::make_unique<MemoryStorage>(mem));
  EXPECT_EQ(again.getInt("capitulo"), 7);
  EXPECT_EQ(again.getFloat("versiculo"), 0.1F);
}

TEST_F(PrefsTest, OtherStorageDamagedUnreadableOrFailing) {
  // An absent `text` means nothing could be read, while an empty string is a stored but damaged
  // text. An empty `errorHas` marks a case that must open without error.
  struct Case {
    const char* what;
    std::optional<std::string> text;
    std::string readError, writeError;
    bool canKeepAside;
    const char* errorHas;  // in lastError() after opening
    size_t keptAside;
    bool flushes;
  };
  const std::string good = R"({"format":"josue-prefs","version":1,"values":{"capitulo":{"int":3}}})";
  // Whether a later flush may write depends on what would be lost. After damage that was kept
  // aside it may, but when the copy could not be made, the damaged text is still the only one and
  // the flush is refused. A storage that merely failed to read can still be written.
  const Case cases[] = {
      {"not JSON", std::string("{oops"), "", "", true, "damaged preferences: not valid JSON", 1, true},
      {"wrong shape", std::string(R"({"format":"josue-prefs","version":1,"values":{"a":{"int":"x"}}})"), "", "", true,
       "values.\"a\".int is not a 32-bit integer; kept as memory.damaged-1", 1, true},
      {"empty", std::string(), "", "", true, "damaged preferences: file is empty", 1, true},
      {"cannot keep aside", std::string("[]"), "", "", false, "could not move it aside", 0, false},
      {"unreadable", std::nullopt, "storage is off", "", true, "cannot read preferences: storage is off", 0, true},
      {"write refused", good, "", "quota exceeded", true, "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStorage::Shared mem;
    mem.text = c.text;
    mem.readError = c.readError;
    mem.writeError = c.writeError;
    mem.canKeepAside = c.canKeepAside;
    Preferences p(std::make_unique<MemoryStorage>(mem));
    if (*c.errorHas == '\0') {
      EXPECT_TRUE(p.lastError().empty()) << p.lastError();
      EXPECT_EQ(p.getInt("capitulo"), 3);
    } else {
      EXPECT_NE(p.lastError().find(c.errorHas), std::string::npos) << p.lastError();
      EXPECT_FALSE(p.has("capitulo"));
    }
    EXPECT_EQ(mem.keptAside.size(), c.keptAside);
    if (c.keptAside == 1) {
      EXPECT_EQ(mem.keptAside[0], *c.text);  // kept as it was
    }
    p.setInt("fonte", 40);
    EXPECT_EQ(p.flush(), c.flushes) << p.lastError();
    // Covers both refusals: the store declining to overwrite, and the storage rejecting the write.
    if (!c.flushes) {
      EXPECT_FALSE(p.lastError().empty());
      EXPECT_EQ(mem.text, c.text);  // the stored text is not overwritten
    }
  }
}
