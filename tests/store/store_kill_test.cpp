// SIGKILL at random moments of the annotation store's writes: each action
// writes two rows in one transaction, so what is on disk afterwards is the
// store as it was before or after one action, never half of one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "hosts/store/sqlite_store.h"
#include "tests/support/kill_loop.h"
#include "tests/support/test_book.h"

namespace {

using eng::AnnotationKind;

// The number of kills: JOSUE_ANNOTATION_KILLS, or as many as the
// preferences' kill loop makes by default.
int killCount() {
  const char* v = std::getenv("JOSUE_ANNOTATION_KILLS");
  return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 300;
}

// Action n: the same number on two notes, and a highlight that moves on.
eng::AnnotationChange action(int n) {
  const std::string t = std::to_string(n);
  eng::AnnotationChange c;
  c.put.push_back({{{"JOS", 1, 1}, AnnotationKind::Note}, "", t, n, n});
  c.put.push_back({{{"JOS", 1, 2}, AnnotationKind::Note}, "", t, n, n});
  c.put.push_back({{{"JOS", 2, 1 + n % 30}, AnnotationKind::Highlight}, "amarelo", "", n, n});
  if (n > 1) c.remove.push_back({{"JOS", 2, 1 + (n - 1) % 30}, AnnotationKind::Highlight});
  return c;
}

TEST(AnnotationStoreUnderKills, SigkillDuringWritesNeverTearsAnAction) {
  const testsupport::ScopedTempDir dir;
  const std::string path = (dir.path() / "annotations.db").string();
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  const int kills = killCount();
  int lastStarted = 0;
  int mostStored = 0;  // the loop must really write, not only start and die
  for (int kill = 0; kill < kills; ++kill) {
    // Each action is announced before it is queued: the newest the file may hold.
    const testsupport::KilledChild child =
        testsupport::killMidWork(lastStarted + 1, std::chrono::microseconds(delayUs(rng)), [&] {
          auto s = std::make_shared<store::SqliteAnnotationStore>(path);
          return std::function<bool(int)>([s](int n) {
            s->apply(action(n));
            s->settle();
            return true;
          });
        });
    ASSERT_TRUE(child.killed) << "the writing child stopped by itself, status " << child.status << ", kill " << kill;
    lastStarted = child.lastStarted;

    const eng::StoredAnnotations back = store::SqliteAnnotationStore(path).load();
    if (back.annotations.empty()) {
      ASSERT_LE(lastStarted, 1) << "kill " << kill << ": everything gone after action " << lastStarted;
      lastStarted = 0;
      continue;
    }
    ASSERT_EQ(back.annotations.size(), 3u) << "kill " << kill;
    const int stored = std::stoi(back.annotations[0].text);
    ASSERT_TRUE(stored == lastStarted || stored == lastStarted - 1)
        << "kill " << kill << ": holds " << stored << ", last action started " << lastStarted;
    EXPECT_EQ(back.annotations[1].text, back.annotations[0].text) << "kill " << kill << ": half an action";
    EXPECT_EQ(back.annotations[2].key.verse, (eng::VerseRef{"JOS", 2, 1 + stored % 30})) << "kill " << kill;
    lastStarted = stored;
    mostStored = std::max(mostStored, stored);
  }
  EXPECT_GT(mostStored, kills / 10) << "too few actions got written to test anything";
}

}  // namespace
