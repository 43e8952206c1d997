// "Guardar todas offline" in the menu's choice of translation: shown only
// where the host keeps an offline copy; a tap asks it to keep every
// translation, the caption follows what is under way, and a toast says when
// it is done or that it failed (the reason to the diagnostics), after which
// a tap tries again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/offline/guardartodas.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using app::guardartodas;
using State = eng::OfflineCopy::State;

// A host's offline copy whose answers the test gives.
struct FakeCopy : eng::OfflineCopy {
  int asked = 0;
  State now = State::Idle;
  std::string why;
  void keepAll() override {
    ++asked;
    now = State::Keeping;
  }
  State state() const override { return now; }
  const std::string& problem() const override { return why; }
};

std::string caption(testsupport::InProcessApp& a) {
  return a.e().find("TextButtonGuardarTodas").get<eng::RichText>().text();
}

void openChoices(testsupport::InProcessApp& a) {
  a.tap("ButtonMenu");
  a.frames(30);
  a.tap("ButtonTraducao");
  a.frames(1);
}

TEST(KeepOffline, NotShownWhereEveryTextIsOnDisk) {
  testsupport::AppSandbox box;
  const auto r = box.run(
      "tap ButtonMenu\nframes 30\ntap ButtonTraducao\nframes 1\ndump ButtonGuardarTodas\n"
      "dump ButtonTraducaoTB\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("ButtonTraducaoTB")["active"], true) << "the choices are open";
  EXPECT_EQ(r.object("ButtonGuardarTodas")["active"], false);
}

TEST(KeepOffline, ATapKeepsThemAllAndSaysWhenDoneOrWhatFailed) {
  FakeCopy copy;
  std::vector<std::string> toasts;
  testsupport::InProcessApp a([&](app::AppOptions& o) {
    o.offline = &copy;
    o.notice = [&](const std::string& m) { toasts.push_back(m); };
  });
  a.start();
  a.frames(1);
  openChoices(a);
  ASSERT_TRUE(a.e().find(guardartodas::kButton).activeInHierarchy());
  EXPECT_EQ(caption(a), guardartodas::kKeep);

  // Offline: the host cannot fetch them.
  a.tap(guardartodas::kButton);
  a.frames(1);
  EXPECT_EQ(copy.asked, 1);
  EXPECT_EQ(caption(a), guardartodas::kKeeping);
  a.tap(guardartodas::kButton);
  a.frames(1);
  EXPECT_EQ(copy.asked, 1) << "a second tap while it works asks nothing more";
  copy.now = State::Failed;
  copy.why = "Failed to fetch";
  a.frames(1);
  EXPECT_EQ(toasts, std::vector<std::string>{guardartodas::kFailed});
  EXPECT_EQ(caption(a), guardartodas::kKeep) << "offered again";
  const auto& diag = a.e().diagnostics().lines();
  EXPECT_TRUE(std::any_of(diag.begin(), diag.end(),
                          [](const std::string& l) { return l.find("Failed to fetch") != std::string::npos; }));

  // Online again: tried again, and kept.
  a.tap(guardartodas::kButton);
  a.frames(1);
  EXPECT_EQ(copy.asked, 2);
  copy.now = State::Kept;
  a.frames(2);
  EXPECT_EQ(toasts, (std::vector<std::string>{guardartodas::kFailed, guardartodas::kDone})) << "said once";
  EXPECT_EQ(caption(a), guardartodas::kKept);
}

}  // namespace
