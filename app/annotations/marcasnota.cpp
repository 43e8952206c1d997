/*
 * Keeps a tappable mark on the reader rows whose verse has a note. While a build runs (stage other
 * than 4) update() drops its handles; at the first tick at rest, or when the annotation store's
 * version has moved, markAll() creates missing marks, destroys those left without a note and
 * collects the handles anew. Positions and colours are then set every tick through those handles.
 */
#include "app/annotations/marcasnota.h"

#include "app/annotations/annotations.h"
#include "app/annotations/nota.h"
#include "app/reader/verse_row.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/core/engine.h"

namespace app {

namespace {

// After the last line that holds words (a verse row ends in a line break,
// so its very last line is empty), at that line's height.
void place(eng::Object& mark, const eng::Object& row) {
  const eng::Text& label = row.get<eng::Text>();
  const eng::Text::Measured& m = label.measured();
  const eng::Vec2 size = row.size();
  size_t line = 0;
  float width = 0;
  for (size_t i = 0; i < m.wrapped.lines.size(); ++i)
    if (m.wrapped.lines[i].end > m.wrapped.lines[i].begin) {
      line = i;
      width = m.wrapped.lines[i].width;
    }
  const float pitch = m.wrapped.lineHeight * label.lineSpacing();
  // Measured from the row's centre: in a row 600 wide, a line of 200 gives -300 + 200 + 12 + 20 =
  // -68. A line of 580 gives 312, whose right edge at 332 passes 300, so the mark moves to 322,
  // just outside the row.
  float x = -size.x / 2 + width + marcasnota::kGap + marcasnota::kSize / 2;
  if (x + marcasnota::kSize / 2 > size.x / 2) x = size.x / 2 + marcasnota::kSize / 2 + 2;
  const float y = size.y / 2 - (static_cast<float>(line) + 0.5f) * pitch;
  mark.setAnchoredPosition({x, y, 0});
}

eng::Object& makeMark(eng::Engine& e, eng::Object& row, int32_t index) {
  eng::Object& mark = e.create(marcasnota::markName(index));
  mark.setParent(&row, false);
  mark.setSize({marcasnota::kSize, marcasnota::kSize});
  mark.add<eng::Image>().setSprite("button");
  // Captured by value with the zero-based chapter a VerseKey holds; markAll() looks notes up with
  // the chapter plus one.
  const VerseKey verse{state::pagina2::atualcap, index};
  mark.add<eng::Button>().addListener([&e, verse] { nota::open(e, verse); });
  eng::Object& icon = e.create(marcasnota::markName(index) + "Icone");
  icon.setParent(&mark, false);
  icon.setSize({marcasnota::kSize - 12, marcasnota::kSize - 12});
  auto& image = icon.add<eng::Image>();
  image.setSprite("icon:book");
  // Lets a tap on the icon reach the button beneath it.
  image.setRaycastTarget(false);
  return mark;
}

}  // namespace

void marcasnota::update() {
  if (state::pagina2::fram != 4) {
    rebuilt_ = true;
    marks_.clear();
    return;
  }
  const uint64_t version = engine().service<Annotations>().version();
  if (rebuilt_ || version != version_) {
    markAll();
    rebuilt_ = false;
    version_ = version;
  }
  // Every tick: a relayout of the rows (the canvas, the text's width) moves
  // their lines, and the theme colours the marks.
  const theme::Theme& shown = theme::shown();
  for (const Mark& m : marks_) {
    eng::Object* mark = m.mark;
    if (!mark || mark->destroyed()) continue;
    place(*mark, *mark->parent());
    if (eng::Image* back = m.back) back->setColor(shown.accent);
    if (eng::Image* icon = m.icon) icon->setColor(shown.ink);
  }
}

void marcasnota::markAll() {
  eng::Engine& e = engine();
  const Annotations& notes = e.service<Annotations>();
  const int32_t chapter = state::pagina2::atualcap + 1;
  marks_.clear();
  for (int32_t i = 1; i < state::pagina2::valores; ++i) {
    eng::Object* row = e.tryFind(verse_row::name(i));
    if (!row) continue;
    const bool noted = notes.find({{Annotations::kBook, chapter, i}, eng::AnnotationKind::Note}) != nullptr;
    // Found by name, so a mark from an earlier pass is reused rather than doubled.
    eng::Object* mark = e.tryFind(markName(i));
    if (noted && !mark) mark = &makeMark(e, *row, i);
    if (!noted && mark) {
      e.destroy(*mark);
      continue;
    }
    if (mark) marks_.push_back({mark, &mark->get<eng::Image>(), &e.find(markName(i) + "Icone").get<eng::Image>()});
  }
}

}  // namespace app
