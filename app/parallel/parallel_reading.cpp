/*
 * Builds and places a second translation's text for each verse row, and converts the scroll
 * position between this layout and a single column. The version chosen at the start of a build is
 * held in shared state, and the later steps read it there, so beginBuild must come first and
 * placement must wait until both texts are measured. The two bookmark functions use the same
 * single column geometry in opposite directions: one turns the verse at the top into a scroll
 * value, the other turns a value into a verse and a fraction of it.
 */
#include "app/parallel/parallel_reading.h"

#include <algorithm>
#include <vector>

#include "app/comfort/escala.h"
#include "app/comfort/wide.h"
#include "app/reader/verse_row.h"
#include "app/state/state.h"
#include "app/theme/palette.h"
#include "app/translation/translations.h"
#include "content/book.h"
#include "content/formats.h"
#include "engine/core/design.h"

namespace app::parallel {

namespace {

// Takes only names listed in kVersions; another type or an unknown name gives no value.
std::optional<std::string> acceptVersion(const SettingJson& stored) {
  if (!stored.is_string()) return std::nullopt;
  const std::string v = stored.get<std::string>();
  for (const std::string_view known : content::kVersions)
    if (v == known) return v;
  return std::nullopt;
}

constexpr float kHeaderCentre = 90;  // the header's centre under the top of the reader's panel
constexpr float kRowGap = 10;        // what each verse row adds to the panel's height

// Asks what this build was made with, not the setting, so a switch flipped later does not move
// rows that have no companion.
bool twoColumns(const eng::Engine& e) { return !builtWith().empty() && comfort::isWide(e); }

eng::Color hidden(eng::Color c) {
  c.a = 0;
  return c;
}

// The single column's verse row heights of the chapter shown: this build's
// own when its rows have the single column's width, else measured as the
// layout pass would at that width.
std::vector<float> singleHeights(eng::Engine& e) {
  const int32_t n = state::pagina2::valores;
  std::vector<float> heights;
  const float single = comfort::rowWidth(e, comfort::kPortraitRow, escala::shownSize(e, state::pagina2::fonte));
  for (int32_t i = 0; i < n; ++i) {
    const eng::Object& row = e.find(verse_row::name(i));
    const eng::Text& t = row.get<eng::Text>();
    // Exact equality is meant: a row of even slightly different width is measured again rather
    // than trusted.
    if (row.size().x == single) {
      heights.push_back(row.size().y);
      continue;
    }
    eng::text::Fonts& fonts = e.fonts();
    const eng::text::FaceId face = eng::labelFace(fonts, e.assets().font(t.font()), t.style());
    heights.push_back(fonts.measureHeight(face, static_cast<float>(t.fontSize()), single, t.text()) * t.lineSpacing());
  }
  return heights;
}

// Where each row's top lies under the top of the single column's panel, and
// that panel's height.
struct Column {
  std::vector<float> tops;
  std::vector<float> heights;
  float height = 0;
};

Column singleColumn(eng::Engine& e) {
  Column c;
  c.heights = singleHeights(e);
  // The header is placed by its centre, the verses follow from its lower edge. Heights 60, 100 and
  // 50 give tops 60, 120 and 220, and a panel height of 110 + 60 = 170, as the header adds nothing
  // to it.
  float top = c.heights.empty() ? 0 : kHeaderCentre - c.heights[0] / 2;
  for (size_t i = 0; i < c.heights.size(); ++i) {
    c.tops.push_back(top);
    top += c.heights[i];
    if (i > 0) c.height += c.heights[i] + kRowGap;
  }
  return c;
}

float viewportHeight(eng::Engine& e) {
  eng::Object& view = e.find("PanelScroolView");
  const eng::ScrollView& sv = view.get<eng::ScrollView>();
  // A scroll view without a viewport of its own is measured itself.
  const eng::WorldRect r = (sv.viewport ? *sv.viewport : view).worldRect();
  return r.y1 - r.y0;
}

}  // namespace

const SettingKey<bool> kOnSetting{"parallel", false, acceptBool};
const SettingKey<std::string> kWithSetting{"parallelWith", "TB", acceptVersion};

std::string secondVersion(eng::Engine& e) { return e.service<ReaderSettings>().get(kOnSetting) ? partner(e) : ""; }

std::string partner(eng::Engine& e) {
  const ReaderSettings& settings = e.service<ReaderSettings>();
  const Translations& translations = e.service<Translations>();
  const std::string& current = translations.current().version;
  const std::string chosen = settings.get(kWithSetting);
  // The stored choice is passed over, not overwritten, when it is the translation in use or cannot
  // be read; it counts again once that changes.
  if (chosen != current && translations.has(chosen)) return chosen;
  for (const std::string_view v : content::kVersions)
    if (v != current && translations.has(std::string(v))) return std::string(v);
  return "";
}

const std::string& builtWith() { return state::paralelo::versao; }

void beginBuild(eng::Engine& e) {
  // Fixed here for the whole build, so a setting changed meanwhile waits for the next one.
  state::paralelo::versao = secondVersion(e);
  // Texts still on their way (the web fetches a translation when first
  // wanted) leave this build a single column.
  if (!state::paralelo::versao.empty() && e.service<Translations>().prepare(state::paralelo::versao) == nullptr)
    state::paralelo::versao.clear();
}

// Needs the row's width and font already set, since the companion copies both. Without a second
// version it creates nothing, and the other functions then treat the row as single.
void addCompanion(eng::Engine& e, eng::Object& row, int32_t index, int size, bool night, std::function<void()> tap) {
  if (builtWith().empty()) return;
  const Edition* edition = e.service<Translations>().prepare(builtWith());
  const eng::Text& own = row.get<eng::Text>();
  // The header's companion names the second translation; a verse's is
  // that verse in it.
  const std::string text = index == 0 ? std::string(content::translationName(builtWith())) + "\n"
                                      : content::alignedVerse(edition ? &edition->texts.joshua : nullptr,
                                                              state::pagina2::atualcap + 1, index);
  eng::Object& c = e.create(companionName(index));
  c.add<eng::Renderer>();
  auto& label = c.add<eng::Text>();
  c.add<eng::Button>().addListener(std::move(tap));
  c.add<eng::SizeFitter>().setVerticalFit(eng::FitMode::PreferredSize);
  c.setParent(&row, false);
  c.setScale({1, 1, 1});
  // The 30 is only a starting height; the fitter sets it from the text.
  c.setSize({row.size().x, 30});
  c.setAnchoredPosition({0, 0, 0});
  label.setText(text);
  label.setFont(own.font());
  label.setLineSpacing(own.lineSpacing());
  label.setFontSize(size);
  label.setAlignment(eng::Align::MiddleLeft);
  label.setAlignByGeometry(true);
  // Alpha 0 keeps the text unseen until placeCompanion has positioned it and gives it the visible
  // ink.
  label.setColor(hidden(palette::kParallelInk(night)));
}

float rowWidth(const eng::Engine& e, float single) {
  if (!twoColumns(e)) return single;
  const float room = e.canvasSize().x - comfort::kWideMargin;
  // A room of 1000 leaves (1000 - 48) / 2 = 476 for each column, or `single` if that is narrower.
  return std::min(single, (room - kColumnGap) / 2);
}

float extraBelow(const eng::Engine& e, int32_t index) {
  if (builtWith().empty()) return 0;
  const eng::Object* c = e.tryFind(companionName(index));
  if (c == nullptr) return 0;
  const float own = e.find(verse_row::name(index)).size().y;
  // Side by side, only the excess counts: a row of 80 with a companion of 110 adds 30. Stacked,
  // the full 110 is added.
  if (twoColumns(e)) return std::max(0.0f, c->size().y - own);
  return kPairGap + c->size().y;
}

// Shifts the row left so that the pair is centred: at width 476 the row's centre is at -262 and
// its companion's, 524 further right, at 262.
float rowX(const eng::Engine& e, float width) { return twoColumns(e) ? -(width + kColumnGap) / 2 : 0; }

void placeCompanion(eng::Engine& e, int32_t index, bool night) {
  if (builtWith().empty()) return;
  eng::Object* c = e.tryFind(companionName(index));
  if (c == nullptr) return;
  const eng::Vec2 own = e.find(verse_row::name(index)).size();
  // Offsets run between centres. With heights 80 and 110 the companion moves by 40 - 55 = -15
  // beside the row, or by -(40 + 55) = -95 under it.
  const float h = c->size().y;
  // Beside the row, tops on one line; or under it.
  if (twoColumns(e))
    c->setAnchoredPosition({own.x + kColumnGap, own.y / 2 - h / 2, 0});
  else
    c->setAnchoredPosition({0, -(own.y / 2 + kPairGap + h / 2), 0});
  c->get<eng::Text>().setColor(palette::kParallelInk(night));
}

float bookmarkValue(eng::Engine& e) {
  eng::Object& view = e.find("PanelScroolView");
  const float value = view.getInChildren<eng::Scrollbar>().value();
  // A single column, or a reader whose fram is not 4, keeps the scrollbar's own value.
  if (builtWith().empty() || state::pagina2::fram != 4) return value;
  // The verse at the top and how far into it, as the places kept are read.
  const eng::ScrollView& sv = view.get<eng::ScrollView>();
  const float top = (sv.viewport ? *sv.viewport : view).worldRect().y1;
  const Column single = singleColumn(e);
  for (int32_t i = 0; i < state::pagina2::valores; ++i) {
    const eng::WorldRect r = e.find(verse_row::name(i)).worldRect();
    // A verse counts down to its companion's end.
    float bottom = r.y0;
    if (const eng::Object* c = e.tryFind(companionName(i))) bottom = std::min(bottom, c->worldRect().y0);
    // World y grows upwards, so this skips verses that end above the view, or reach into it by
    // half a unit at most.
    if (bottom >= top - 0.5f) continue;
    const float h = r.y1 - r.y0;
    // A row 100 high with 30 above the edge gives 0.3. When the edge lies in the companion below
    // the row, the clamp holds it at 1.
    const float into = h > 0 ? std::clamp((r.y1 - top) / h, 0.0f, 1.0f) : 0.0f;
    const float overflow = single.height - viewportHeight(e);
    // The single column would fit without scrolling, so the value is that of its top.
    if (overflow <= 0) return 1;
    const float offset = single.tops[static_cast<size_t>(i)] + into * single.heights[static_cast<size_t>(i)];
    // The value is 1 at the top and 0 at the end: an offset of 250 in an overflow of 1000 gives
    // 0.75.
    return std::clamp(1 - offset / overflow, 0.0f, 1.0f);
  }
  return value;
}

bool restoreBookmark(eng::Engine& e, float stored) {
  if (builtWith().empty()) return false;
  const Column single = singleColumn(e);
  const float overflow = single.height - viewportHeight(e);
  // The reverse of bookmarkValue: 0.75 with an overflow of 1000 is an offset of 250.
  const float offset = overflow > 0 ? (1 - std::clamp(stored, 0.0f, 1.0f)) * overflow : 0;
  state::leitura::Lugar place;
  for (size_t i = 0; i < single.tops.size(); ++i) {
    // Tops only grow, so the last one not past the offset names the verse. With tops 60, 120 and
    // 220, offset 170 stops at verse 1, whose height of 100 gives fraction 0.5.
    if (single.tops[i] > offset) break;
    place.verse = static_cast<int32_t>(i);
    const float h = single.heights[i];
    place.fraction = h > 0 ? std::clamp((offset - single.tops[i]) / h, 0.0f, 1.0f) : 0.0f;
  }
  state::leitura::manter = place;
  return true;
}

}  // namespace app::parallel
