// The page "Anotações": every annotation in book order, filtered by kind or
// colour; a tap opens the verse; a deletion is undone exactly, or stands
// once "Desfazer" has gone; the chapters read, newest first, reopen at the
// place they were left, in their translation.
#include <gtest/gtest.h>

#include "app/annotations/annotation_list.h"
#include "app/annotations/anotacoes.h"
#include "app/annotations/historico.h"
#include "app/comfort/lugar.h"
#include "app/state/state.h"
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

}  // namespace
