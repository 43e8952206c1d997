// The reader's settings file: read and written as every small file is, with
// the faults once found in it as a table, keys read through their rules, and
// writers sharing one profile.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/reader_settings/reader_settings.h"
#include "app/translation/translations.h"
#include "tests/support/fifo.h"
#include "tests/support/test_book.h"

namespace {

namespace fs = std::filesystem;
using app::ReaderSettings;
using app::SettingJson;

// Plants files in a temporary folder, opens the settings store on them, and checks the values it
// returns, the diagnostics it gives and the bytes left on disk. A Profile holds the folder, the
// path and the diagnostics; planting comes before open, since how the store takes what it finds is
// the thing tested. bytesOf reads the disk without the store, so a write is checked by its bytes
// and again through a second store on the same path. The last test has two stores write one file
// while another thread reads it.
std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One settings file in a fresh folder, with its diagnostics.
struct Profile {
  testsupport::ScopedTempDir dir;
  // Built from dir, so dir must stay declared before it: members are initialised in declaration
  // order.
  fs::path file = dir.path() / ReaderSettings::kFileName;
  std::vector<std::string> diag;

  // The callback keeps this Profile's address, so the Profile must outlive the store and stay in
  // place. It is attached after construction, so a fault met in the constructor has to be held
  // until then to reach diag.
  std::unique_ptr<ReaderSettings> open() {
    auto s = std::make_unique<ReaderSettings>(file);
    s->reportTo([this](const std::string& line) { diag.push_back(line); });
    return s;
  }
};

struct Planted {
  const char* name;
  std::function<void(Profile&)> plant;
  const char* mentions;   // in the one diagnostic at open; "" for none
  std::string keptAside;  // the bytes kept as settings.json.damaged-1, if any
};

TEST(ReaderSettingsFile, WhatIsFoundInItsPlaceNeverHangsLeaksOrIsLost) {
  // Twenty bytes, offsets 0 to 19, so a NUL appended to it stands at byte 20, as that case's
  // diagnostic says.
  const std::string good = R"({"translation":"TB"})";
  const Planted cases[] = {
      {"a FIFO", [](Profile& p) { ASSERT_EQ(::mkfifo(p.file.c_str(), 0600), 0); }, "not a regular file", ""},
      {"a link to /dev/zero", [](Profile& p) { fs::create_symlink("/dev/zero", p.file); }, "not a regular file", ""},
      {"a sparse file of 1 GiB",
       [](Profile& p) {
         testsupport::writeFile(p.file, "");
         fs::resize_file(p.file, 1ULL << 30);
       },
       "too large", "(sparse)"},
      {"a NUL and garbage after the JSON",
       [&](Profile& p) { testsupport::writeFile(p.file, good + std::string("\0zz", 3)); }, "NUL byte at byte 20",
       good + std::string("\0zz", 3)},
      {"garbage after the JSON", [&](Profile& p) { testsupport::writeFile(p.file, good + " {}"); }, "not valid JSON",
       good + " {}"},
      {"not an object", [](Profile& p) { testsupport::writeFile(p.file, "[\"TB\"]"); }, "not a JSON object",
       "[\"TB\"]"},
      {"a link planted at the old fixed temporary",
       [](Profile& p) {
         testsupport::writeFile(p.dir.path() / "victim", "mine");
         fs::create_symlink(p.dir.path() / "victim", p.file.string() + ".tmp");
       },
       "", ""},
      {"a killed write's temporary",
       [](Profile& p) { testsupport::writeFile(p.file.string() + ".tmp-a1B2c3", R"({"transl)"); }, "", ""},
  };
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.name);
    Profile p;
    c.plant(p);
    std::unique_ptr<ReaderSettings> s;
    // Opening a FIFO for reading blocks while it has no writer, so the open runs under a helper
    // that notices the wait; the ASSERT also stops before a store that was not made is used.
    ASSERT_TRUE(testsupport::finishesWithoutWaitingOnFifo(p.file, [&] { s = p.open(); }));
    EXPECT_EQ(s->get(app::kTranslationSetting), "BLIVRE");
    if (*c.mentions == '\0') {
      // The message is built only when the check fails, so front() is not called on an empty
      // vector.
      EXPECT_TRUE(p.diag.empty()) << p.diag.front();
    } else {
      ASSERT_EQ(p.diag.size(), 1U);
      EXPECT_NE(p.diag[0].find(c.mentions), std::string::npos) << p.diag[0];
      EXPECT_NE(p.diag[0].find(p.file.string()), std::string::npos) << p.diag[0];
    }
    const fs::path aside = p.file.string() + ".damaged-1";
    if (c.keptAside.empty()) {
      EXPECT_FALSE(fs::exists(aside));
    } else {
      ASSERT_TRUE(fs::exists(aside)) << "a damaged file is kept aside";
      // "(sparse)" marks the case where the kept file only has to exist, which spares reading 1
      // GiB.
      if (c.keptAside != "(sparse)") {
        EXPECT_EQ(bytesOf(aside), c.keptAside);
      }
      EXPECT_NE(p.diag[0].find(aside.string()), std::string::npos) << p.diag[0];
    }

    EXPECT_EQ(s->set(app::kTranslationSetting, std::string("TB")), std::nullopt);
    // symlink_status looks at the entry itself, where status would follow a link to its target.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p.file))) << "the file itself, never a link";
    EXPECT_EQ(bytesOf(p.file), good + "\n");
    if (fs::exists(p.dir.path() / "victim")) {
      EXPECT_EQ(bytesOf(p.dir.path() / "victim"), "mine") << "a planted link is never followed";
    }
    EXPECT_FALSE(fs::exists(p.file.string() + ".tmp-a1B2c3")) << "a killed write's temporary is removed";
    EXPECT_EQ(p.open()->get(app::kTranslationSetting), "TB");
  }
}

const app::SettingKey<bool> kAwake{"tela", false, app::acceptBool};
const app::SettingKey<std::string> kTheme{"tema", "Claro", app::acceptText};

TEST(ReaderSettingsFile, KeysKeepEachOtherAndUnknownOnesAndRefusedValuesFallBackOnce) {
  Profile p;
  // An older file (the translation only) and a key of a newer build.
  testsupport::writeFile(p.file, R"({"translation":"TB","futuro":[1,2],"tela":"sim"})");
  auto s = p.open();
  EXPECT_EQ(s->get(app::kTranslationSetting), "TB");
  EXPECT_EQ(s->get(kTheme), "Claro") << "a missing key is its default";
  EXPECT_TRUE(p.diag.empty()) << p.diag.front();
  EXPECT_FALSE(s->get(kAwake));
  // Read twice so that the count below tells one diagnostic from one per read.
  EXPECT_FALSE(s->get(kAwake));
  ASSERT_EQ(p.diag.size(), 1U) << "a refused value is told once";
  EXPECT_NE(p.diag[0].find("setting \"tela\" cannot be \"sim\"; using false"), std::string::npos) << p.diag[0];

  ASSERT_EQ(s->set(kTheme, std::string("S\u00e9pia")), std::nullopt);
  ASSERT_EQ(s->set(kAwake, true), std::nullopt);
  EXPECT_EQ(SettingJson::parse(bytesOf(p.file)),
            SettingJson::parse(R"({"translation":"TB","futuro":[1,2],"tela":true,"tema":"Sépia"})"));
  auto back = p.open();
  EXPECT_TRUE(back->get(kAwake));
  EXPECT_EQ(back->get(kTheme), "S\u00e9pia");
}

TEST(ReaderSettingsFile, TwoWindowsOnOneProfileNeverPublishATornOrEmptyFile) {
  Profile p;
  // Writes the file before the threads start: bytesOf gives an empty text for a missing file,
  // which the reader would take for an empty write.
  ASSERT_EQ(p.open()->set(app::kTranslationSetting, std::string("BLIVRE")), std::nullopt);
  std::atomic<bool> done{false};
  std::vector<std::thread> writers;
  for (const char* v : {"TB", "BLIVRE"}) {
    writers.emplace_back([&p, v] {
      // Made without open(), whose callback would push to one unguarded vector from both threads.
      ReaderSettings mine(p.file);
      for (int i = 0; i < 150; ++i) ASSERT_EQ(mine.set(app::kTranslationSetting, std::string(v)), std::nullopt);
    });
  }
  int reads = 0;
  std::thread reader([&] {
    while (!done) {
      const std::string text = bytesOf(p.file);
      ASSERT_TRUE(text == "{\"translation\":\"TB\"}\n" || text == "{\"translation\":\"BLIVRE\"}\n") << text;
      ++reads;
    }
  });
  // The reader loops until done, so done is set after the writers have finished and before the
  // reader is joined; joining it first would wait for ever.
  for (auto& w : writers) w.join();
  done = true;
  reader.join();
  // With no read at all, the check for torn text would pass untested.
  EXPECT_GT(reads, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(p.dir.path()), fs::directory_iterator()), 1)
      << "no temporary is left behind";
}

}  // namespace
