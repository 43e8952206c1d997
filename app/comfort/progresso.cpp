/*
 * Shows how many chapters the reading history holds, as a caption over a strip of segments. start
 * creates the segments once; update shows the card only when the band between its two neighbours
 * can hold it, centres it there and repaints it from the cached flags in the theme shown.
 */
#include "app/comfort/progresso.h"

#include <algorithm>

#include "app/annotations/annotations.h"
#include "app/comfort/tall_bands.h"
#include "app/theme/themes.h"
#include "engine/core/components.h"
#include "engine/core/engine.h"

namespace app {

namespace {
constexpr float kSegmentGap = 4;
std::string segment(int32_t i) { return "Progresso" + std::to_string(i + 1); }
}  // namespace

std::array<bool, progresso::kChapters> progresso::chaptersRead(const std::vector<eng::HistoryEntry>& history) {
  std::array<bool, kChapters> out{};
  // Repeated entries set the same flag, so a chapter counts once; other books and chapters outside
  // 1 to 24 are passed over. Chapter 24 lands at index 23.
  for (const eng::HistoryEntry& h : history)
    if (h.book == Annotations::kBook && h.chapter >= 1 && h.chapter <= kChapters)
      out[static_cast<size_t>(h.chapter - 1)] = true;
  return out;
}

std::string progresso::caption(int32_t read) {
  if (read == 0) return "Nenhum cap\u00edtulo lido ainda";
  return std::to_string(read) + " de " + std::to_string(kChapters) + " cap\u00edtulos lidos";
}

void progresso::start() {
  eng::Engine& e = engine();
  eng::Object& strip = e.find("Barraprogresso");
  const eng::Vec2 size = strip.size();
  // 24 segments leave 23 gaps of 4, or 92 in all: a strip 572 wide gives segments of (572 - 92) /
  // 24 = 20.
  const float width = (size.x - kSegmentGap * (kChapters - 1)) / kChapters;
  for (int32_t i = 0; i < kChapters; ++i) {
    eng::Object& s = e.create(segment(i));
    s.setParent(&strip, false);
    s.setAnchors({0, 0.5f}, {0, 0.5f});
    s.setPivot({0, 0.5f});
    s.setSize({width, size.y});
    s.setAnchoredPosition({static_cast<float>(i) * (width + kSegmentGap), 0, 0});
    s.add<eng::Image>();
  }
}

void progresso::update() {
  eng::Engine& e = engine();
  eng::Object& card = e.find("ProgressoLeitura");
  const comfort::Band band = comfort::bandBetween(e.find("Autor"), e.find("InputFieldprocurar"));
  // The history is read from the second frame on, so the start's first
  // frame never waits for the store.
  const bool show = band.holds(card.size().y) && e.frameCount() >= 2;
  if (card.activeSelf() != show) card.setActive(show);
  if (!show) return;
  comfort::middleAt(card, band.middle());
  const Annotations& notes = e.service<Annotations>();
  // The whole history is scanned again only when its version differs from that of the last scan.
  if (notes.historyVersion() != readFor_) {
    read_ = chaptersRead(notes.history());
    readFor_ = notes.historyVersion();
  }
  const theme::Theme& t = theme::shown();
  card.get<eng::Image>().setColor(t.surface);
  eng::Text& text = e.find("Textprogresso").get<eng::Text>();
  text.setText(caption(static_cast<int32_t>(std::count(read_.begin(), read_.end(), true))));
  text.setColor(t.ink);
  // The faint ink with its alpha replaced by 70 of 255, so the card's surface shows through unread
  // segments.
  const eng::Color unread{t.faintInk.r, t.faintInk.g, t.faintInk.b, 70};
  for (int32_t i = 0; i < kChapters; ++i)
    e.find(segment(i)).get<eng::Image>().setColor(read_[static_cast<size_t>(i)] ? t.ink : unread);
}

}  // namespace app
