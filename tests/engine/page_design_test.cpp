// Faults in page design data are refused at load with the page, the object
// and the fault named.
#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"

namespace {

TEST(PageDesign, FaultsNameTheObjectAndWhatIsWrong) {
  struct Case {
    const char* object;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"name": "a", "image": {"sprite": "nope"}})", "unknown sprite \"nope\""},
      {R"({"name": "a", "text": {"font": "Nope"}})", "unknown font asset \"Nope\""},
      {R"({"name": "a", "richText": {"fontMaterial": "Nope"}})", "unknown font material \"Nope\""},
      {R"({"name": "a", "spriteRenderer": {"sprite": "nope"}})", "unknown sprite \"nope\""},
      {R"({"name": "a", "text": {"style": "wide"}})", "unknown font style \"wide\""},
      {R"({"name": "a", "image": {"color": [300, 0, 0]}})", "0..255"},
      {R"({"name": "a", "widget": {}})", "unknown key \"widget\""},
      {R"({"name": "a", "scripts": [{"class": "nope"}]})", "unknown script class \"nope\""},
      {R"({"name": "a", "scrollView": {"content": "missing"}})", "names no object \"missing\""},
  };
  for (const Case& c : cases) {
    testsupport::EngineFixture f;
    f.page(std::string(R"({"page": "p", "objects": [)") + c.object + "]}");
    try {
      f.engine->startOn("p");
      ADD_FAILURE() << "accepted: " << c.object;
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("object \"a\""), std::string::npos) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << what;
    }
  }
}

}  // namespace
