// The annotations' import reader on any bytes: a clean refusal that keeps
// nothing, or annotations that are sound (known kind and colour, a verse the
// book has, each key once), that write and read back the same, and whose
// merge into a store leaves nothing more to merge.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/annotations/exchange.h"
#include "app/annotations/highlight_colours.h"

namespace {

app::exchange::Bounds bounds() {
  app::exchange::Bounds b;
  b.verses = [](int32_t c) { return c >= 1 && c <= 24 ? 30 : 0; };
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const app::exchange::Read r = app::exchange::read(bytes, bounds());
  if (!r.ok()) {
    if (!r.annotations.empty()) __builtin_trap();
    return 0;
  }
  for (size_t i = 0; i < r.annotations.size(); ++i) {
    const eng::Annotation& a = r.annotations[i];
    if (i > 0 && !(r.annotations[i - 1].key < a.key)) __builtin_trap();
    if (a.key.verse.book != "JOS" || a.key.verse.chapter < 1 || a.key.verse.chapter > 24 || a.key.verse.verse < 1 ||
        a.key.verse.verse > 30)
      __builtin_trap();
    if (a.key.kind == eng::AnnotationKind::Highlight && !app::highlightIndex(a.colour)) __builtin_trap();
    if (a.key.kind == eng::AnnotationKind::Note && a.text.empty()) __builtin_trap();
  }
  const app::exchange::Read again = app::exchange::read(app::exchange::write(r.annotations), bounds());
  if (!again.ok() || again.annotations != r.annotations) __builtin_trap();
  // Merged into a store holding half of them, changed earlier: all of them
  // end up there, and merging again changes nothing.
  eng::StoredAnnotations held;
  for (size_t i = 0; i < r.annotations.size(); i += 2) {
    eng::Annotation older = r.annotations[i];
    older.changed -= 1;
    held.annotations.push_back(older);
  }
  const app::exchange::Merge m = app::exchange::merge(held.annotations, r.annotations);
  if (m.added + m.changed != m.put.size() || m.added != r.annotations.size() / 2) __builtin_trap();
  eng::applyChange(held, {m.put, {}, {}});
  if (held.annotations != r.annotations) __builtin_trap();
  const app::exchange::Merge twice = app::exchange::merge(held.annotations, r.annotations);
  if (!twice.put.empty()) __builtin_trap();
  return 0;
}
