/*
 * Keeps a block of recent chapters fitted into the free band of the page and opens the chapter of
 * a tapped card. On each frame update() measures the band and turns its height into a number of
 * cards; it calls list() when that number or the history's version has changed. list() leaves its
 * entries in shown_, which tap() reads later, so a tap opens what the card says. Position and
 * colours are set again on every frame the block shows.
 */
#include "app/comfort/recentes.h"

#include <string>

#include "app/annotations/annotation_list.h"
#include "app/annotations/annotations.h"
#include "app/annotations/historico.h"
#include "app/comfort/capitulos.h"
#include "app/comfort/tall_bands.h"
#include "app/theme/themes.h"
#include "content/formats.h"
#include "engine/core/components.h"

namespace app {

namespace {
constexpr float kHeading = 66;     // the heading's line and the space under it
constexpr float kCardPitch = 130;  // a card and the space under it
constexpr float kCardHeight = 110;

std::string card(size_t i) { return "Recente" + std::to_string(i); }
}  // namespace

std::vector<eng::HistoryEntry> recentes::latest(const std::vector<eng::HistoryEntry>& history, size_t n) {
  std::vector<eng::HistoryEntry> out;
  for (const eng::HistoryEntry& h : history) {
    // Tested before the push, so an n of 0 gives an empty list. The order of `history` is kept:
    // the result is newest first if the input is.
    if (out.size() == n) break;
    if (h.book == Annotations::kBook && h.chapter >= 1 && h.chapter <= capitulos::kChapters) out.push_back(h);
  }
  return out;
}

void recentes::start() {
  eng::Engine& e = engine();
  for (size_t i = 0; i < kCards; ++i) e.find(card(i)).get<eng::Button>().addListener([this, i] { tap(i); });
}

void recentes::tap(size_t i) {
  eng::Engine& e = engine();
  if (shown_.empty()) {
    capitulos::openChapter(e, 0);
    return;
  }
  // The guard covers a card index with no entry behind it, as when one entry is listed and the
  // second card is hidden.
  if (i < shown_.size()) historico::reopen(e, shown_[i]);
}

size_t recentes::cardsIn(const comfort::Band& band) {
  // The larger count is tried first. Two cards are 306 tall and need 306 + 120 = 426; one card is
  // 176 tall, so kRoomy decides: a band of 410 holds one card.
  for (size_t n = kCards; n > 0; --n)
    if (band.holds(blockHeight(n))) return n;
  return 0;
}

float recentes::blockHeight(size_t cards) {
  // The last card has no space under it: one card gives 176, two give 306. `cards` must be at
  // least 1, as the subtraction is unsigned.
  return kHeading + kCardHeight + kCardPitch * static_cast<float>(cards - 1);
}

void recentes::list(size_t room) {
  eng::Engine& e = engine();
  const Annotations& notes = e.service<Annotations>();
  shown_ = latest(notes.history(), room);
  listedFor_ = notes.historyVersion();
  room_ = room;
  e.find("Textrecentes").get<eng::Text>().setText(shown_.empty() ? "Comece a ler" : "Lidos recentemente");
  // An empty history still shows one card, the invitation that tap() answers by opening the first
  // chapter.
  const size_t cards = shown_.empty() ? 1 : shown_.size();
  eng::Object& block = e.find("Recentes");
  block.setSize({block.size().x, blockHeight(cards)});
  for (size_t i = 0; i < kCards; ++i) {
    e.find(card(i)).setActive(i < cards);
    if (i >= cards) continue;
    std::string title = "Josu\u00e9 1", detail = "do in\u00edcio";
    if (!shown_.empty()) {
      const eng::HistoryEntry& h = shown_[i];
      title = annotation_list::cardOf(h, std::string(content::translationName(h.translation))).reference;
      const int32_t verse = historico::placeOf(h.position).verse;
      detail = verse > 0 ? "no vers\u00edculo " + std::to_string(verse) : "do in\u00edcio";
    }
    e.find("Text" + card(i)).get<eng::Text>().setText(title);
    e.find("Detalhe" + card(i)).get<eng::Text>().setText(detail);
  }
}

void recentes::update() {
  eng::Engine& e = engine();
  eng::Object& block = e.find("Recentes");
  // The block itself is skipped, or its own lower edge would count as the lowest one and shrink
  // the band it sits in.
  const comfort::Band band = comfort::bandUnder(e.find("Canvas"), &block, e.find("Canvas").worldRect().y0);
  // The history is read from the second frame on, so the start's first
  // frame never waits for the store.
  const size_t room = cardsIn(band);
  const bool show = room > 0 && e.frameCount() >= 2;
  if (block.activeSelf() != show) block.setActive(show);
  if (!show) return;
  // room_ starts at 0 and room is above 0 here, so the first visible frame fills the cards
  // whatever the history's version.
  if (e.service<Annotations>().historyVersion() != listedFor_ || room != room_) list(room);
  comfort::middleAt(block, band.middle());
  const theme::Theme& t = theme::shown();
  e.find("Textrecentes").get<eng::Text>().setColor(t.titleInk);
  for (size_t i = 0; i < kCards; ++i) {
    e.find(card(i)).get<eng::Image>().setColor(t.surface);
    e.find("Text" + card(i)).get<eng::Text>().setColor(t.ink);
    e.find("Detalhe" + card(i)).get<eng::Text>().setColor(t.faintInk);
  }
}

}  // namespace app
