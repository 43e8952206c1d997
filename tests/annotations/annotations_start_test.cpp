// The annotations at start: the store is not read before the first frame is
// out, the reader's rows wear what it holds once they are built, and a
// change made before the read (a chapter shown) is kept beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/annotations/annotations.h"
#include "app/reader/row_marks.h"
#include "app/reader/verse_row.h"
#include "app/state/state.h"
#include "hosts/store/sqlite_store.h"
#include "tests/support/in_process_app.h"
#include "tests/support/test_book.h"

namespace {

// A store in memory that notes the frame of each read asked of it.
struct WatchedStore : eng::MemoryAnnotationStore {
  eng::Engine* engine = nullptr;
  std::vector<uint64_t> prefetched, loaded;
  void prefetch() override { prefetched.push_back(engine ? engine->frameCount() : 0); }
  eng::StoredAnnotations load() override {
    loaded.push_back(engine ? engine->frameCount() : 0);
    return MemoryAnnotationStore::load();
  }
};

TEST(AnnotationsAtStart, TheStoreIsReadOnlyOnceTheFirstFrameIsOutAndWhatIsHeldIsShown) {
  WatchedStore* store = nullptr;
  testsupport::InProcessApp d([&store](app::AppOptions& o) {
    o.annotationStore = [&store](const std::string&) {
      auto s = std::make_unique<WatchedStore>();
      // What an earlier run left.
      s->apply({{{{{"JOS", 1, 2}, eng::AnnotationKind::Highlight}, "verde", "", 1, 1}}, {}, {}});
      store = s.get();
      return s;
    };
  });
  ASSERT_TRUE(store);
  store->engine = &d.e();
  d.start("pagina1");
  d.frames(1);
  EXPECT_TRUE(store->prefetched.empty()) << "nothing read for the first frame";
  EXPECT_TRUE(store->loaded.empty());
  d.frames(1);
  EXPECT_EQ(store->prefetched.size(), 1u) << "the read begins once the first frame is out";
  for (int i = 0; i < 30 && app::state::pagina2::fram != 4; ++i) d.frames(1);
  d.frames(2);
  ASSERT_EQ(store->loaded.size(), 1u) << "taken once, when the rows are marked";
  EXPECT_GT(store->loaded[0], 1u);
  const eng::Text& row2 = d.e().find(app::verse_row::name(2)).get<eng::Text>();
  ASSERT_EQ(row2.marks().size(), 1u) << "the stored highlight is drawn behind its row";
  EXPECT_EQ(row2.markColor(), *app::row_marks::highlightOf(d.e(), 2, false));
  EXPECT_TRUE(d.e().find(app::verse_row::name(3)).get<eng::Text>().marks().empty());
  // The chapter shown was recorded (a change made while nothing was read
  // yet, or after): it is held beside what the store had.
  app::Annotations& notes = d.app().annotations();
  ASSERT_EQ(notes.all().size(), 1u);
  ASSERT_FALSE(notes.history().empty());
  EXPECT_EQ(notes.history().front().chapter, 1);
}

TEST(AnnotationsAtStart, AChangeMadeBeforeTheReadIsKeptBesideWhatWasStored) {
  eng::MemoryAnnotationStore* store = nullptr;
  testsupport::InProcessApp d([&store](app::AppOptions& o) {
    o.annotationStore = [&store](const std::string&) {
      auto s = std::make_unique<eng::MemoryAnnotationStore>();
      s->apply({{{{{"JOS", 4, 1}, eng::AnnotationKind::Note}, "", "guardada", 1, 1}}, {}, {}});
      s->apply({{}, {}, {{"JOS", 9, "BLIVRE", 10, 0}}});
      store = s.get();
      return s;
    };
  });
  app::Annotations& notes = d.app().annotations();
  // A visit does not read: it goes to the store as it is.
  notes.visit({"JOS", 5, "TB", 20, 2.5F});
  ASSERT_EQ(notes.history().size(), 2u);
  EXPECT_EQ(notes.history()[0].chapter, 5);
  EXPECT_EQ(notes.history()[1].chapter, 9);
  ASSERT_EQ(notes.all().size(), 1u);
  EXPECT_EQ(notes.all()[0].text, "guardada");
  EXPECT_EQ(store->load().history, notes.history());
}

// A damaged database found at start is kept aside by the store, and the
// reader is told once, on the frame thread; what is made then is kept.
TEST(AnnotationsAtStart, ADamagedDatabaseIsToldToTheReaderAndANewOneKeepsWhatIsMade) {
  testsupport::ScopedTempDir dir;
  const std::filesystem::path db = dir.path() / "annotations.db";
  std::ofstream(db, std::ios::binary) << "these are not the pages of a database";
  std::vector<std::string> notices;
  testsupport::InProcessApp d([&](app::AppOptions& o) {
    o.notice = [&notices](const std::string& m) { notices.push_back(m); };
    o.annotationStore = [&db](const std::string&) -> std::unique_ptr<eng::AnnotationStore> {
      return std::make_unique<store::SqliteAnnotationStore>(db.string());
    };
  });
  d.start("pagina1");
  d.frames(6);
  d.app().annotations().highlight({{app::Annotations::kBook, 1, 2}}, "rosa");
  d.app().annotations().store().settle();  // its reports are posted by now
  d.frames(2);
  EXPECT_EQ(notices, std::vector<std::string>{app::Annotations::kDamaged});
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "annotations.db.damaged-1"));
  EXPECT_EQ(store::SqliteAnnotationStore(db.string()).load().annotations.size(), 1u);
}

}  // namespace
