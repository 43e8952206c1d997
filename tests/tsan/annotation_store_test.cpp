// Built under ThreadSanitizer: the annotation store writes on its own thread
// while the app's frames queue changes and run the store's reports, which
// reach the frame thread through the engine's queue.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "hosts/store/sqlite_store.h"
#include "tests/support/failing_vfs.h"
#include "tests/support/test_book.h"

namespace {

TEST(AnnotationStoreThreads, ChangesQueuedDuringFramesAreWrittenAndReportsRunOnTheFrameThread) {
  testsupport::registerFailingVfs();
  testsupport::ScopedTempDir dir;
  const std::filesystem::path content = dir.path() / "content";
  testsupport::writeBookDirectory(content);
  std::vector<std::string> notices;
  const std::string db = (dir.path() / "annotations.db").string();
  {
    app::AppOptions o;
    o.contentDir = content.string();
    o.prefsPath = (dir.path() / "prefs.json").string();
    o.notice = [&notices](const std::string& m) { notices.push_back(m); };  // the frame thread only
    o.annotationStore = [&db](const std::string&) -> std::unique_ptr<eng::AnnotationStore> {
      store::SqliteStoreOptions so;
      so.vfs = testsupport::kFailingVfs;
      so.retry = std::chrono::milliseconds(5);
      return std::make_unique<store::SqliteAnnotationStore>(db, so);
    };
    app::App a(std::move(o));
    a.start("pagina1");
    for (int i = 1; i <= 40; ++i) {
      if (i == 10) testsupport::failWrites(true);
      if (i == 20) {
        a.annotations().store().settle();  // tried while writes fail
        testsupport::failWrites(false);
      }
      a.annotations().highlight({{app::Annotations::kBook, 1 + i % 24, 1 + i % 9}}, i % 2 ? "azul" : "verde");
      a.engine().frame(1.0f / 60);
    }
    a.annotations().store().settle();
    a.engine().frame(1.0f / 60);
    EXPECT_EQ(notices, std::vector<std::string>{app::Annotations::kNotSaved});
  }
  EXPECT_FALSE(store::SqliteAnnotationStore(db).load().annotations.empty());
}

// The store read on its thread once the first frame is out, while the
// frames queue changes before and after it is taken.
TEST(AnnotationStoreThreads, TheReadBegunAfterTheFirstFrameTakesTheChangesQueuedMeanwhile) {
  testsupport::ScopedTempDir dir;
  const std::filesystem::path content = dir.path() / "content";
  testsupport::writeBookDirectory(content);
  const std::string db = (dir.path() / "annotations.db").string();
  {
    store::SqliteAnnotationStore s(db);
    for (int v = 1; v <= 30; ++v) s.apply({{{{{"JOS", 2, v}, eng::AnnotationKind::Note}, "", "n", 1, 1}}, {}, {}});
    s.settle();
  }
  app::AppOptions o;
  o.contentDir = content.string();
  o.prefsPath = (dir.path() / "prefs.json").string();
  o.annotationStore = [&db](const std::string&) -> std::unique_ptr<eng::AnnotationStore> {
    return std::make_unique<store::SqliteAnnotationStore>(db);
  };
  app::App a(std::move(o));
  a.start("inicio");
  for (int i = 1; i <= 4; ++i) {
    a.annotations().visit({app::Annotations::kBook, i, "BLIVRE", 100 + i, 0});  // no read
    a.engine().frame(1.0f / 60);
  }
  EXPECT_EQ(a.annotations().all().size(), 30u);
  EXPECT_EQ(a.annotations().history().size(), 4u);
}

}  // namespace
