// The app's services, looked up by their type: each type its own, a missing
// one a clear abort that names the type.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/types.h"
#include "tests/engine/engine_fixture.h"

namespace {

struct Verses {
  int count = 0;
};
struct Hymns {
  int count = 0;
};
namespace other {
struct Verses {
  int count = 0;
};
}  // namespace other

TEST(Services, EachTypeFindsItsOwnAndAMissingOneAbortsNamingIt) {
  testsupport::EngineFixture f;
  eng::Engine& e = *f.engine;
  Verses verses{31};
  Hymns hymns{480};
  other::Verses sameName{7};
  e.provide(&verses);
  e.provide(&hymns);
  e.provide(&sameName);
  EXPECT_EQ(&e.service<Verses>(), &verses);
  EXPECT_EQ(&e.service<Hymns>(), &hymns);
  EXPECT_EQ(&e.service<other::Verses>(), &sameName);
  Hymns later{12};
  e.provide(&later);  // a service provided again replaces the first
  EXPECT_EQ(e.service<Hymns>().count, 12);

  e.provide<Hymns>(nullptr);
  try {
    e.service<Hymns>();
    FAIL() << "a withdrawn service was found";
  } catch (const eng::StepAbort& a) {
    const std::string what = a.what();
    EXPECT_NE(what.find("no service"), std::string::npos) << what;
    EXPECT_NE(what.find("Hymns"), std::string::npos) << what;
    EXPECT_EQ(what.find("Verses"), std::string::npos) << what;
  }
}

}  // namespace
