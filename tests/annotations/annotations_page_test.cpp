// The page "Anotações": every annotation in book order, filtered by kind or
// colour; a tap opens the verse; a deletion is undone exactly, or stands
// once "Desfazer" has gone; the chapters read, newest first, reopen at the
// place they were left, in their translation; on a host with its own file
// transfer (the web page's) the exchange file is handed over and taken from
// a file the reader chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "app/annotations/annotation_list.h"
#include "app/annotations/anotacoes.h"
#include "app/annotations/exchange.h"
#include "app/annotations/exchange_file.h"
#include "app/annotations/highlight_colours.h"
#include "app/annotations/historico.h"
#include "app/comfort/lugar.h"
#include "app/state/state.h"
#include "engine/render/renderer.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using namespace testsupport;
using eng::AnnotationKind;

struct Page {
  int64_t now = 5000;
  InProcessApp d{[this](app::AppOptions& o) { o.clock = [this] { return now; }; }};
  app::Annotations& notes() { return d.app().annotations(); }

  // Four annotations, made out of book order.
  void fill() {
    notes().highlight({{"JOS", 3, 12}}, "azul");
    notes().setNote({"JOS", 1, 5}, "Primeira linha\nsegunda");
    notes().setBookmark({"JOS", 2, 1}, "Para ler");
    notes().highlight({{"JOS", 1, 1}}, "verde");
  }
  // A thousand of every kind, some notes with a label line and some
  // highlights without; returns how many are held.
  size_t fillThousand() {
    for (int i = 0; i < 1000; ++i) {
      const eng::VerseRef v{"JOS", 1 + i % 24, 1 + (i / 24) % 40};
      if (i % 3 == 0) notes().highlight({v}, app::kHighlightColours[static_cast<size_t>(i) % 5]);
      if (i % 3 == 1) notes().setNote(v, "nota " + std::to_string(i));
      if (i % 3 == 2) notes().setBookmark(v, i % 2 ? "marca" : "");
    }
    return notes().all().size();
  }
  // The first line of every card shown, in order.
  std::vector<std::string> references() {
    std::vector<std::string> out;
    for (const eng::Object* card : d.e().find("ListaAnotacoes").children())
      if (!card->destroyed()) out.push_back(d.e().find("Referencia" + card->name()).get<eng::Text>().text());
    return out;
  }
};

TEST(AnnotationsPage, ListsEveryKindInBookOrderAndFiltersByKindAndColour) {
  Page p;
  p.fill();
  p.d.start("anotacoes");
  p.d.frames(2);
  EXPECT_EQ(p.references(), (std::vector<std::string>{"Josué 1:1 · destaque verde", "Josué 1:5 · nota",
                                                      "Josué 2:1 · marcador", "Josué 3:12 · destaque azul"}));
  eng::Engine& e = p.d.e();
  EXPECT_EQ(e.find("DetalheAnotacao1").get<eng::Text>().text(), "Primeira linha") << "the note's first line";
  EXPECT_EQ(e.find("DetalheAnotacao2").get<eng::Text>().text(), "Para ler") << "the bookmark's label";
  EXPECT_FALSE(e.tryFind("DetalheAnotacao0")) << "a highlight has no third line";
  EXPECT_EQ(e.find("VersiculoAnotacao0")
                .get<eng::Text>()
                .text()
                .rfind(app::annotation_list::verseText(verseText("BLIVRE", "JOS", 1, 1)).substr(0, 10), 0),
            0u)
      << "the verse's first words";
  EXPECT_EQ(e.find("Textanotacoes").get<eng::RichText>().text(), "4 anotações");

  const struct {
    const char* tap;
    std::vector<std::string> shown;
    const char* count;
  } cases[] = {
      {"FiltroDestaques", {"Josué 1:1 · destaque verde", "Josué 3:12 · destaque azul"}, "2 destaques"},
      {"FiltroNotas", {"Josué 1:5 · nota"}, "1 nota"},
      {"FiltroMarcadores", {"Josué 2:1 · marcador"}, "1 marcador"},
      {"FiltroCorazul", {"Josué 3:12 · destaque azul"}, "1 destaque"},
      {"FiltroCorrosa", {}, "nenhum destaque"},
      {"FiltroCortodas", {"Josué 1:1 · destaque verde", "Josué 3:12 · destaque azul"}, "2 destaques"},
      {"FiltroTodas",
       {"Josué 1:1 · destaque verde", "Josué 1:5 · nota", "Josué 2:1 · marcador", "Josué 3:12 · destaque azul"},
       "4 anotações"},
  };
  for (const auto& c : cases) {
    p.d.tap(c.tap);
    p.d.frames(1);
    EXPECT_EQ(p.references(), c.shown) << c.tap;
    EXPECT_EQ(e.find("Textanotacoes").get<eng::RichText>().text(), c.count) << c.tap;
  }
}

TEST(AnnotationsPage, ADeletionIsUndoneExactlyOrStandsOnceTheUndoHasGone) {
  Page p;
  p.fill();
  p.d.start("anotacoes");
  p.d.frames(2);
  const eng::Annotation before = p.notes().all().at(1);  // the note, made at 5000
  p.now = 9000;
  p.d.tap("ApagarAnotacao1");
  p.d.frames(1);
  eng::Engine& e = p.d.e();
  EXPECT_EQ(p.notes().find(before.key), nullptr);
  EXPECT_EQ(p.references().size(), 3u);
  ASSERT_TRUE(e.find("PanelDesfazer").activeInHierarchy());
  EXPECT_EQ(e.find("Textdesfazer").get<eng::Text>().text(), "Nota apagada");
  p.d.tap("ButtonDesfazer");
  p.d.frames(1);
  ASSERT_NE(p.notes().find(before.key), nullptr);
  EXPECT_EQ(*p.notes().find(before.key), before) << "the same text and the same times";
  EXPECT_FALSE(e.find("PanelDesfazer").activeInHierarchy());
  p.notes().store().settle();
  EXPECT_EQ(p.notes().store().load().annotations, p.notes().all()) << "the store holds what is shown";

  // Not undone in time: the undo goes and the deletion stands.
  p.d.tap("ApagarAnotacao0");
  p.d.frames(static_cast<int>(app::anotacoes::kUndoSeconds * 60) + 2);
  EXPECT_FALSE(e.find("PanelDesfazer").activeInHierarchy());
  EXPECT_EQ(p.notes().all().size(), 3u);
}

TEST(AnnotationsPage, ATapOpensTheVerseAtTheTopOfTheReader) {
  Page p;
  p.fill();
  p.d.start("anotacoes");
  p.d.frames(2);
  p.d.tap("Anotacao3");  // Josué 3:12
  p.d.frames(8);
  eng::Engine& e = p.d.e();
  ASSERT_EQ(e.currentPage(), "pagina1");
  EXPECT_EQ(app::state::pagina2::atualcap, 2);
  const auto place = app::lugar::placeNow(e);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->verse, 12);
  EXPECT_LT(place->fraction, 0.05f);
}

TEST(AnnotationsPage, TheChaptersReadAreListedNewestFirstAndReopenWhereTheyWereLeftInTheirTranslation) {
  AppSandbox box;
  // Chapter 4 in the Tradução Brasileira, read down a way; then chapter 2.
  RunOptions tb;
  tb.version = "TB";
  RunResult read = box.run(
      "type InputFieldprocurar 4\ntap Button1\nframes 6\ndrag 400 1000 400 300 0.4\nwait 1.5\nback\nframes 2\n"
      "type InputFieldprocurar 2\ntap Button1\nframes 6\nback\nframes 2\n",
      tb);
  ASSERT_EQ(read.status, 0) << read.err;

  // Another run, in the Bíblia Livre: the history came through the restart.
  RunOptions onPage;
  onPage.page = "anotacoes";
  RunResult listed = box.run(
      "frames 2\ntap FiltroHistorico\nframes 2\n"
      "dump ReferenciaHistorico0\ndump ReferenciaHistorico1\ndump Textanotacoes\ndump VersiculoHistorico1\n"
      "tap Historico1\nframes 8\npage\nback\nframes 2\ndump TextButtonTraducao\n",
      onPage);
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.object("ReferenciaHistorico0")["text"], "Josué 2 · Tradução Brasileira");
  EXPECT_EQ(listed.object("ReferenciaHistorico1")["text"], "Josué 4 · Tradução Brasileira");
  EXPECT_EQ(listed.object("Textanotacoes")["richText"], "2 capítulos lidos");
  const std::string where = listed.object("VersiculoHistorico1")["text"];
  EXPECT_NE(where.find("no versículo"), std::string::npos) << where;
  EXPECT_EQ(listed.out.at(listed.out.size() - 2), R"({"page":"pagina1"})");
  EXPECT_EQ(listed.object("TextButtonTraducao")["richText"], "Tradução Brasileira") << "read in its translation";
}

TEST(AnnotationsPage, AHistoryTapShowsThePlaceLeft) {
  Page p;
  p.d.start("pagina1");
  p.d.frames(8);
  p.d.tap("Buttonright");  // chapter 2
  p.d.frames(8);
  p.d.e().find("PanelScroolView").getInChildren<eng::Scrollbar>().setValue(0.5f);
  p.d.frames(80);
  const auto left = app::lugar::placeNow(p.d.e());
  ASSERT_TRUE(left);
  ASSERT_GT(left->verse, 1);
  p.d.e().loadPage("anotacoes");
  p.d.frames(2);
  p.d.tap("FiltroHistorico");
  p.d.frames(1);
  p.d.tap("Historico0");
  p.d.frames(10);
  ASSERT_EQ(p.d.e().currentPage(), "pagina1");
  EXPECT_EQ(app::state::pagina2::atualcap, 1);
  const auto shown = app::lugar::placeNow(p.d.e());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->verse, left->verse);
  EXPECT_NEAR(shown->fraction, left->fraction, 0.02f);
}

TEST(AnnotationsPage, AListOfAThousandHasCardsOnlyNearTheViewAndEveryRowIsReachedByScrolling) {
  Page p;
  const size_t held = p.fillThousand();
  ASSERT_GT(held, 900u);
  p.d.start("anotacoes");
  p.d.frames(2);
  eng::Engine& e = p.d.e();
  eng::Scrollbar& bar = e.find("PanelAnotacoes").getInChildren<eng::Scrollbar>();
  const eng::WorldRect view = e.find("PanelAnotacoes").worldRect();
  // The cards that exist: near the view, stacked without gaps or overlaps,
  // each line inside its card, and their row numbers in a run.
  const auto check = [&](const char* where) {
    std::vector<const eng::Object*> cards;
    for (const eng::Object* c : e.find("ListaAnotacoes").children())
      if (!c->destroyed()) cards.push_back(c);
    ASSERT_FALSE(cards.empty()) << where;
    EXPECT_LT(cards.size(), 40u) << where << ": only the cards near the view are made";
    std::sort(cards.begin(), cards.end(),
              [](const eng::Object* a, const eng::Object* b) { return a->worldRect().y1 > b->worldRect().y1; });
    for (size_t k = 0; k < cards.size(); ++k) {
      const eng::WorldRect r = cards[k]->worldRect();
      EXPECT_LT(r.y0, view.y1 + app::anotacoes::kWindowMargin + 1) << where << " " << cards[k]->name();
      EXPECT_GT(r.y1, view.y0 - app::anotacoes::kWindowMargin - 1) << where << " " << cards[k]->name();
      for (const eng::Object* line : cards[k]->children()) {
        EXPECT_GE(line->worldRect().y0, r.y0 - 0.5f) << where << " " << line->name() << " inside its card";
        EXPECT_LE(line->worldRect().y1, r.y1 + 0.5f) << where << " " << line->name() << " inside its card";
      }
      if (k == 0) continue;
      EXPECT_EQ(std::stoul(cards[k]->name().substr(8)), std::stoul(cards[k - 1]->name().substr(8)) + 1) << where;
      EXPECT_NEAR(cards[k - 1]->worldRect().y0 - r.y1, app::anotacoes::kCardGap, 0.5f) << where;
    }
  };
  check("at the top");
  EXPECT_TRUE(e.tryFind("Anotacao0"));

  bar.setValue(0.5f);
  p.d.frames(2);
  check("half way");
  EXPECT_FALSE(e.tryFind("Anotacao0")) << "a card scrolled far out of view is gone";

  // A deletion half way keeps the list where it was (the next card takes
  // the place), and its undo brings the card back to the same place.
  const size_t middle = held / 2;
  const std::string gone = "Anotacao" + std::to_string(middle);
  ASSERT_TRUE(e.tryFind(gone));
  const eng::Annotation deleted = p.notes().all()[middle];
  const float place = e.find(gone).worldRect().y1;
  p.d.tap("Apagar" + gone);
  p.d.frames(2);
  EXPECT_EQ(p.notes().find(deleted.key), nullptr);
  check("after a deletion");
  ASSERT_TRUE(e.tryFind(gone));
  EXPECT_NEAR(e.find(gone).worldRect().y1, place, 0.5f);
  EXPECT_EQ(e.find("Referencia" + gone).get<eng::Text>().text(),
            app::annotation_list::cardOf(p.notes().all()[middle], "").reference)
      << "the next row in the place";
  p.d.tap("ButtonDesfazer");
  p.d.frames(2);
  EXPECT_EQ(e.find("Referencia" + gone).get<eng::Text>().text(), app::annotation_list::cardOf(deleted, "").reference);
  EXPECT_NEAR(e.find(gone).worldRect().y1, place, 0.5f) << "the undone card is back in its place";

  bar.setValue(0);
  p.d.frames(2);
  check("at the end");
  const std::string last = "Anotacao" + std::to_string(held - 1);
  ASSERT_TRUE(e.tryFind(last)) << "the last row is reached";
  const eng::Annotation lastOne = p.notes().all().back();
  EXPECT_EQ(e.find("Referencia" + last).get<eng::Text>().text(), app::annotation_list::cardOf(lastOne, "").reference);

  // A tap on a card made by scrolling opens its own verse.
  p.d.tap(last);
  p.d.frames(8);
  ASSERT_EQ(e.currentPage(), "pagina1");
  EXPECT_EQ(app::state::pagina2::atualcap, lastOne.key.verse.chapter - 1);
}

// A drag over the list of a thousand, at its top and far down it (where
// the cards' places are large numbers), moves the pixels already drawn and
// draws little more than the band that comes into view, at a scale of
// fractional pixels too; and what it gives is the whole frame to the byte.
TEST(AnnotationsPage, AScrollOfTheListOfAThousandMovesItsPixelsAndDrawsLittleMore) {
  for (const float scale : {0.9f, 1.35f}) {
    for (const float place : {1.0f, 0.03f}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", scrollbar at " << place);
      Page p;
      p.fillThousand();
      p.d.start("anotacoes");
      p.d.frames(2);
      eng::Engine& e = p.d.e();
      e.find("PanelAnotacoes").getInChildren<eng::Scrollbar>().setValue(place);
      p.d.frames(2);
      const eng::render::DrawOptions opts{scale};
      eng::render::Renderer r;
      eng::render::Framebuffer fb;
      r.draw(e, fb, opts);
      const eng::WorldRect view = e.find("PanelAnotacoes").worldRect();
      const double viewport = double(view.x1 - view.x0) * (view.y1 - view.y0) * scale * scale;
      const float x = 300, from = 700;
      for (int i = 0; i <= 12; ++i) {
        eng::FrameInput in;
        if (i == 0) in.pointer.push_back({eng::PointerEvent::Kind::Down, {x, from}});
        // Up the list towards its end at the top, down towards its top far down.
        const float y = from + (place > 0.5f ? 6.0f : -6.0f) * static_cast<float>(i);
        in.pointer.push_back({eng::PointerEvent::Kind::Move, {x, y}});
        e.frame(testsupport::kFrameSeconds, in);
        r.drawIfChanged(e, fb, opts);
        if (i < 3) continue;  // the press let go as the drag begins
        const eng::render::DrawStats& s = r.lastStats();
        EXPECT_GT(s.moved, 0) << "frame " << i;
        EXPECT_LT(double(s.pixels), viewport / 10) << "frame " << i << ": drew " << s.pixels << " pixels";
      }
      eng::render::Renderer wholeR;
      eng::render::Framebuffer whole;
      wholeR.draw(e, whole, opts);
      ASSERT_EQ(whole.width(), fb.width());
      ASSERT_EQ(whole.height(), fb.height());
      EXPECT_TRUE(std::equal(whole.data(), whole.data() + whole.stride() * size_t(whole.height()), fb.data()))
          << "the frame drawn by damage is the whole frame";
    }
  }
}

// A host's own file transfer, as the web page's download and picker: what
// was offered, and the choice asked for, answered by the test.
struct HandedFiles : eng::FileTransfer {
  std::vector<std::tuple<std::string, std::string, std::string>> offered;  // name, type, bytes
  std::function<void(eng::ChosenFile)> asked;
  size_t askedMax = 0;
  bool offer(const std::string& name, const std::string& type, const std::string& bytes) override {
    offered.emplace_back(name, type, bytes);
    return true;
  }
  bool choose(const std::string&, size_t maxBytes, std::function<void(eng::ChosenFile)> chosen) override {
    asked = std::move(chosen);
    askedMax = maxBytes;
    return true;
  }
};

struct FilesPage {
  HandedFiles files;
  std::vector<std::string> notices;
  InProcessApp d{[this](app::AppOptions& o) {
    o.files = &files;
    o.notice = [this](const std::string& m) { notices.push_back(m); };
  }};
  app::Annotations& notes() { return d.app().annotations(); }
};

TEST(AnnotationsPage, OnAHostWithItsOwnFilesExportHandsTheFileOverWithNoPathAsked) {
  FilesPage p;
  p.notes().highlight({{"JOS", 3, 12}}, "azul");
  p.notes().setNote({"JOS", 1, 5}, "Primeira linha");
  p.d.start("anotacoes");
  p.d.frames(2);
  EXPECT_FALSE(p.d.e().find("InputFieldarquivo").activeInHierarchy()) << "no path to type";
  p.d.tap("ButtonExportar");
  p.d.frames(1);
  ASSERT_EQ(p.files.offered.size(), 1u);
  const auto& [name, type, bytes] = p.files.offered[0];
  EXPECT_EQ(name, "josue-anotacoes.json");
  EXPECT_EQ(type, "application/json");
  const app::exchange::Read back = app::exchange::read(bytes, app::exchange::boundsOf(p.d.app().texts()));
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.annotations, p.notes().all());
  EXPECT_EQ(p.notices, std::vector<std::string>{"2 anotações exportadas"});
}

TEST(AnnotationsPage, OnAHostWithItsOwnFilesImportMergesTheChosenFileOrRefusesItChangingNothing) {
  FilesPage source;
  source.notes().setBookmark({"JOS", 2, 1}, "Para ler");
  const std::string good = app::exchange::write(source.notes().all());
  const size_t largest = app::exchange::maxFileBytes(app::exchange::boundsOf(source.d.app().texts()));
  const struct {
    const char* what;
    eng::ChosenFile file;
    const char* told;
    size_t held;  // annotations afterwards, beside the one already there
  } cases[] = {
      {"a file of ours", {good, false}, "1 anotação importada", 2},
      {"not the format",
       {R"({"format": "outro"})", false},
       "Arquivo recusado: não é um arquivo de anotações do Josué",
       1},
      {"cut short", {good.substr(0, good.size() / 2), false}, "", 1},
      {"larger than any of ours", {std::string(largest + 1, ' '), false}, "", 1},
      {"unreadable", {"", true}, "Arquivo recusado: o arquivo não pôde ser lido", 1},
  };
  for (const auto& c : cases) {
    FilesPage p;
    p.notes().highlight({{"JOS", 3, 12}}, "azul");
    const std::vector<eng::Annotation> before = p.notes().all();
    p.d.start("anotacoes");
    p.d.frames(2);
    p.d.tap("ButtonImportar");
    ASSERT_TRUE(p.files.asked) << c.what << ": the reader is asked for a file";
    EXPECT_EQ(p.files.askedMax, largest);
    EXPECT_TRUE(p.notices.empty()) << c.what << ": nothing is said before a file is chosen";
    p.files.asked(c.file);
    p.d.frames(2);
    ASSERT_EQ(p.notices.size(), 1u) << c.what;
    if (*c.told) {
      EXPECT_EQ(p.notices[0], c.told) << c.what;
    } else {
      EXPECT_EQ(p.notices[0].rfind("Arquivo recusado: ", 0), 0u) << c.what << ": " << p.notices[0];
    }
    EXPECT_EQ(p.notes().all().size(), c.held) << c.what;
    if (c.held == before.size()) {
      EXPECT_EQ(p.notes().all(), before) << c.what << ": a refusal changes nothing";
    }
    EXPECT_EQ(p.d.e().find("Textanotacoes").get<eng::RichText>().text(),
              app::annotation_list::countText(c.held, app::annotation_list::kAll))
        << c.what << ": the list shows what is held";
  }
}

}  // namespace
