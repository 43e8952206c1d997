/*
 * Builds an engine on the fixture's own fonts and script registry, with "probe" ready for pages to
 * name and "Sans" mapped to DejaVuSans.
 */
#include "tests/engine/engine_fixture.h"

namespace testsupport {

EngineFixture::EngineFixture() : fonts({ENG_DEFAULT_FONT_DIR}) {
  registry.add<ProbeScript>("probe");
  eng::Platform p;
  p.fonts = &fonts;
  engine = std::make_unique<eng::Engine>(p, registry);
  engine->assets().load(eng::Json::parse(R"({"fonts": {"Sans": {"family": "DejaVuSans"}}})"), "test assets");
}

void EngineFixture::page(const std::string& json) { engine->addPage(eng::Json::parse(json), "test page"); }

}  // namespace testsupport
