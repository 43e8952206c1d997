// The annotations' exchange file: what is written reads back the same, an
// import merges (never doubled, the newer change wins) and a file that is
// not exactly the format is refused whole with what is wrong; on the
// headless host, export and import by script, refusals changing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/annotations/annotations.h"
#include "app/annotations/exchange.h"
#include "app/annotations/exchange_file.h"
#include "app/annotations/kept_text.h"
#include "tests/support/app_run.h"

namespace {

using app::exchange::Bounds;
using eng::Annotation;
using eng::AnnotationKind;

// Joshua's shape as far as these tests need: 24 chapters of 30 verses.
Bounds bounds() {
  Bounds b;
  b.verses = [](int32_t c) { return c >= 1 && c <= 24 ? 30 : 0; };
  return b;
}

Annotation make(int chapter, int verse, AnnotationKind kind, std::string detail, int64_t created, int64_t changed) {
  Annotation a;
  a.key = {{"JOS", chapter, verse}, kind};
  (kind == AnnotationKind::Highlight ? a.colour : a.text) = std::move(detail);
  a.created = created;
  a.changed = changed;
  return a;
}

std::string wrap(const std::string& annotations) {
  return R"({"format": "josue-anotacoes", "version": 1, "annotations": [)" + annotations + "]}";
}

const std::string kNote = R"({"book":"JOS","chapter":2,"verse":3,"kind":"note","note":"n","created":1,"changed":2})";

TEST(Exchange, WhatIsWrittenReadsBackTheSameForEveryKind) {
  const std::vector<Annotation> list = {
      make(1, 8, AnnotationKind::Highlight, "laranja", 1767000000000, 1767000005000),
      make(1, 8, AnnotationKind::Note, "Primeira linha\n\tsegunda: \"aspas\", ç, ã, \xF0\x9F\x93\x96", 5, 9),
      make(3, 1, AnnotationKind::Bookmark, "", 0, 0),
      make(24, 30, AnnotationKind::Bookmark, "Fim", 7, 7),
  };
  const std::string text = app::exchange::write(list);
  EXPECT_EQ(text.rfind("{\n\t\"format\": \"josue-anotacoes\",\n\t\"version\": 1,", 0), 0u) << text;
  const app::exchange::Read r = app::exchange::read(text, bounds());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.annotations, list);
  // Written again, the same bytes: every host writes the one format.
  EXPECT_EQ(app::exchange::write(r.annotations), text);
}

TEST(Exchange, InvalidUtf8NeverReachesTheFile) {
  const std::string text = app::exchange::write({make(1, 1, AnnotationKind::Note,
                                                      "a\xFF\xFE"
                                                      "b",
                                                      1, 1)});
  const app::exchange::Read r = app::exchange::read(text, bounds());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.annotations.at(0).text, "a\uFFFD\uFFFDb");  // each byte replaced
}

// One annotation of a file: a bookmark on 1:1 with members replaced or
// added (raw JSON), and those given as "" left out.
std::string entry(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::pair<std::string, std::string>> members = {{"book", R"("JOS")"}, {"chapter", "1"},
                                                              {"verse", "1"},       {"kind", R"("bookmark")"},
                                                              {"created", "1"},     {"changed", "1"}};
  for (const auto& [name, value] : changes) {
    const auto it = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == name; });
    if (it != members.end())
      it->second = value;
    else
      members.emplace_back(name, value);
  }
  std::string out;
  for (const auto& [name, value] : members)
    if (!value.empty()) out += (out.empty() ? "{\"" : ",\"") + name + "\":" + value;
  return out + "}";
}

TEST(Exchange, RefusesWhatIsNotExactlyTheFormatAndSaysWhy) {
  const std::string deep = std::string(50, '[') + std::string(50, ']');
  const std::string note = R"("note")";
  const struct {
    const char* what;
    std::string text;
    const char* says;
  } cases[] = {
      {"empty", "  \n", "vazio"},
      {"not JSON", "anotações", "não é JSON válido"},
      {"a number no double holds", wrap(entry({{"chapter", "1e999"}})), "não é JSON válido"},
      {"truncated", wrap(kNote).substr(0, 60), "truncado"},
      {"another format", R"({"format": "outro", "version": 1, "annotations": []})", "não é um arquivo de anotações"},
      {"a list at the top", "[]", "não é um arquivo de anotações"},
      {"a newer version", R"({"format": "josue-anotacoes", "version": 2, "annotations": []})", "versão 2"},
      {"no version", R"({"format": "josue-anotacoes", "annotations": []})", "falta a versão"},
      {"no list", R"({"format": "josue-anotacoes", "version": 1})", "falta a lista"},
      {"an unknown member", R"({"format": "josue-anotacoes", "version": 1, "annotations": [], "x": 1})",
       "campo \"x\" inesperado"},
      {"a member twice", R"({"format": "josue-anotacoes", "format": "josue-anotacoes", "version": 1,
                             "annotations": []})",
       "aparece duas vezes"},
      {"nested too deep", wrap(deep), "aninhado demais"},
      {"more values than the most annotations hold", wrap("[" + testsupport::repeat("0,", 800004) + "0]"),
       "valores demais"},
      {"not an object", wrap("3"), "anotação 1: não é um objeto"},
      {"no kind", wrap(entry({{"kind", ""}})), "falta \"kind\""},
      {"an unknown kind", wrap(entry({{"kind", R"("x")"}})), "tipo \"x\""},
      {"another book", wrap(entry({{"book", R"("GEN")"}})), "livro \"GEN\""},
      {"verse 0", wrap(entry({{"verse", "0"}})), "\"verse\" fora do limite"},
      {"a chapter no book has", wrap(entry({{"chapter", "1001"}})), "\"chapter\" fora do limite"},
      {"a fraction", wrap(entry({{"chapter", "2.5"}})), "\"chapter\" não é um número inteiro"},
      {"a huge number", wrap(entry({{"chapter", "18446744073709551615"}})), "\"chapter\" fora do limite"},
      {"a time before 1970", wrap(entry({{"created", "-1"}})), "\"created\" fora do limite"},
      {"an unknown colour", wrap(entry({{"kind", R"("highlight")"}, {"colour", R"("preto")"}})), "cor \"preto\""},
      {"a highlight's colour on a note", wrap(entry({{"kind", note}, {"note", R"("a")"}, {"colour", R"("azul")"}})),
       "campo \"colour\" inesperado"},
      {"an empty note", wrap(entry({{"kind", note}, {"note", R"("")"}})), "nota vazia"},
      {"a NUL in a label", wrap(entry({{"label", R"("a\u0000b")"}})), "caracteres de controle"},
      {"a note too long", wrap(entry({{"kind", note}, {"note", "\"" + std::string(70000, 'a') + "\""}})),
       "\"note\" longo demais"},
      {"invalid UTF-8", wrap(entry({{"kind", note}, {"note", "\"\xC3\""}})), "não é JSON válido"},
      {"the same annotation twice", wrap(kNote + "," + kNote), "nota de 2:3 aparece duas vezes"},
      {"larger than the limit", std::string(app::exchange::maxFileBytes(bounds()) + 1, ' '), "grande demais"},
  };
  for (const auto& c : cases) {
    const app::exchange::Read r = app::exchange::read(c.text, bounds());
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << c.what << ": " << r.error;
    EXPECT_TRUE(r.annotations.empty()) << c.what;
  }
}

// What an export writes always imports: a text is kept as a field holds it
// (control characters other than tabs and line breaks never stored, and
// written without them when an older store kept them), and an annotation
// on a verse the book lacks is left out of the import and counted, the rest
// of the file taken.
TEST(Exchange, WhatAnExportWritesAlwaysImports) {
  const struct {
    const char* what;
    Annotation held;       // as a store may hold it
    const char* imported;  // its text after the round trip; null: not imported
    size_t skipped;
    const char* says;
  } cases[] = {
      {"a NUL in a note", make(2, 3, AnnotationKind::Note, std::string("a\0b", 3), 1, 2), "ab", 0,
       "2 anotações importadas"},
      {"an escape and DEL in a label", make(2, 3, AnnotationKind::Bookmark, "\x1B[1mFim\x7F", 1, 2), "[1mFim", 0,
       "2 anotações importadas"},
      {"a pasted CR LF and a lone CR", make(2, 3, AnnotationKind::Note, "um\r\ndois\rtrês", 1, 2), "um\ndois\ntrês", 0,
       "2 anotações importadas"},
      {"tabs and line breaks, kept", make(2, 3, AnnotationKind::Note, "\tum\ndois", 1, 2), "\tum\ndois", 0,
       "2 anotações importadas"},
      {"a note of control characters only", make(2, 3, AnnotationKind::Note, "\x01\x02", 1, 2), nullptr, 0,
       "1 anotação importada"},
      {"a verse past the chapter's end", make(2, 31, AnnotationKind::Highlight, "azul", 1, 2), nullptr, 1,
       "1 anotação importada, 1 ignorada (versículo que o livro não tem)"},
      {"a chapter the book lacks", make(25, 1, AnnotationKind::Bookmark, "", 1, 2), nullptr, 1,
       "1 anotação importada, 1 ignorada (versículo que o livro não tem)"},
  };
  const Annotation sound = make(1, 1, AnnotationKind::Highlight, "verde", 1, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Put in the store as it is, past what the app keeps of a typed text.
    eng::MemoryAnnotationStore from;
    from.apply({{sound, c.held}, {}, {}});
    app::Annotations held(from, [] { return int64_t{5}; });
    held.load();
    size_t written = 0;
    const std::string file = app::exchange::write(held.all(), &written);
    EXPECT_EQ(written, c.imported || c.skipped ? 2u : 1u);

    const app::exchange::Read r = app::exchange::read(file, bounds());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.skipped, c.skipped);
    ASSERT_EQ(r.annotations.size(), c.imported ? 2u : 1u);
    EXPECT_EQ(r.annotations[0], sound);
    if (c.imported) {
      EXPECT_EQ(r.annotations[1].text, c.imported);
    }

    eng::MemoryAnnotationStore to;
    app::Annotations into(to, [] { return int64_t{5}; });
    into.setNote({"JOS", 1, 1}, "já aqui");  // an import adds to what is held
    const std::string message = app::exchange::importBytes(into, file, bounds());
    EXPECT_EQ(message, c.says);
    EXPECT_EQ(into.all().size(), r.annotations.size() + 1);
  }
}

TEST(Exchange, ANoteOrLabelKeepsNoControlCharacterButTabsAndLineBreaks) {
  const struct {
    std::string typed;
    const char* kept;  // null: nothing kept (a note removed)
  } cases[] = {
      {std::string("a\0b", 3), "ab"},     {"linha\r\noutra\rfim", "linha\noutra\nfim"},
      {"\tcom\ttabs\n", "\tcom\ttabs\n"}, {"\x1B[31mcor\x7F\f", "[31mcor"},
      {"\x01\x02\x1F", nullptr},
  };
  for (const auto& c : cases) {
    eng::MemoryAnnotationStore store;
    app::Annotations a(store, [] { return int64_t{5}; });
    const eng::VerseRef v{"JOS", 2, 3};
    a.setNote(v, "antes");
    a.setNote(v, c.typed);
    a.setBookmark(v, c.typed);
    const eng::Annotation* note = a.find({v, AnnotationKind::Note});
    const eng::Annotation* label = a.find({v, AnnotationKind::Bookmark});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, c.kept ? c.kept : "");
    if (c.kept) {
      ASSERT_NE(note, nullptr);
      EXPECT_EQ(note->text, c.kept);
    } else {
      EXPECT_EQ(note, nullptr) << "a note of nothing kept is removed";
    }
    EXPECT_EQ(store.load().annotations, a.all());
  }
}

// A file's line breaks of another system ("\r\n", "\r") are read as the
// app keeps them, so the import writes back as it reads.
TEST(Exchange, AFilesLineBreaksAreReadAsANoteKeepsThem) {
  const std::string file = wrap(entry({{"kind", R"("note")"}, {"note", R"("um\r\ndois\rtrês")"}}) + "," +
                                entry({{"verse", "2"}, {"label", R"("a\r\nb")"}}));
  const app::exchange::Read r = app::exchange::read(file, bounds());
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.annotations.size(), 2u);
  EXPECT_EQ(r.annotations[0].text, "um\ndois\ntrês");
  EXPECT_EQ(r.annotations[1].text, "a\nb");
  const app::exchange::Read again = app::exchange::read(app::exchange::write(r.annotations), bounds());
  EXPECT_EQ(again.annotations, r.annotations);
}

TEST(Exchange, AMergeAddsWhatIsNewAndTakesOnlyTheLaterChange) {
  const Annotation held = make(1, 2, AnnotationKind::Highlight, "azul", 10, 20);
  const Annotation heldNote = make(1, 2, AnnotationKind::Note, "antes", 10, 20);
  const struct {
    const char* what;
    Annotation incoming;
    size_t added, changed;
  } cases[] = {
      {"new", make(4, 4, AnnotationKind::Bookmark, "", 1, 1), 1, 0},
      {"changed later", make(1, 2, AnnotationKind::Highlight, "verde", 10, 21), 0, 1},
      {"changed earlier", make(1, 2, AnnotationKind::Highlight, "verde", 10, 19), 0, 0},
      {"changed at the same time", make(1, 2, AnnotationKind::Note, "outra", 10, 20), 0, 0},
      {"the very same", held, 0, 0},
  };
  for (const auto& c : cases) {
    const app::exchange::Merge m = app::exchange::merge({held, heldNote}, {c.incoming});
    EXPECT_EQ(m.added, c.added) << c.what;
    EXPECT_EQ(m.changed, c.changed) << c.what;
    if (c.added + c.changed == 1)
      EXPECT_EQ(m.put, std::vector<Annotation>{c.incoming}) << c.what;
    else
      EXPECT_TRUE(m.put.empty()) << c.what;
  }
}

TEST(Exchange, TheReaderIsToldHowManyWereImportedAndChanged) {
  EXPECT_EQ(app::exchange::importedMessage(0, 0), "0 anotações importadas");
  EXPECT_EQ(app::exchange::importedMessage(1, 0), "1 anotação importada");
  EXPECT_EQ(app::exchange::importedMessage(3, 1), "3 anotações importadas, 1 alterada");
  EXPECT_EQ(app::exchange::importedMessage(0, 2), "0 anotações importadas, 2 alteradas");
  EXPECT_EQ(app::exchange::importedMessage(1, 0, 2),
            "1 anotação importada, 2 ignoradas (versículos que o livro não tem)");
  EXPECT_EQ(app::exchange::exportedMessage(1), "1 anotação exportada");
}

// The largest export a store can hold: a note and a label on every verse,
// each past its field's length in the widest characters (kept at the cap),
// and a highlight. It outgrows the 8 MiB a fixed limit once allowed, and
// still imports; a file one byte larger is refused unread.
TEST(Exchange, TheLargestExportAStoreCanHoldImportsAndOneByteMoreIsRefused) {
  Bounds book;
  book.verses = [](int32_t c) { return c == 1 ? 220 : 0; };
  const std::string widest = "\U0001F4D6";
  const auto times = [](size_t n, const std::string& s) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  eng::MemoryAnnotationStore full;
  app::Annotations held(full, [] { return int64_t{253402300799999}; });
  for (int32_t v = 1; v <= 220; ++v) {
    held.highlight({{"JOS", 1, v}}, "laranja");
    held.setNote({"JOS", 1, v}, times(app::kNoteChars + 3, widest));
    held.setBookmark({"JOS", 1, v}, times(app::kLabelChars + 3, widest));
  }
  ASSERT_EQ(held.find({{"JOS", 1, 1}, AnnotationKind::Note})->text, times(app::kNoteChars, widest));
  ASSERT_EQ(held.find({{"JOS", 1, 1}, AnnotationKind::Bookmark})->text, times(app::kLabelChars, widest));

  const size_t cap = app::exchange::maxFileBytes(book);
  size_t written = 0;
  std::string file = app::exchange::write(held.all(), &written);
  EXPECT_EQ(written, 660u);
  EXPECT_GT(file.size(), size_t{8} << 20);
  ASSERT_LE(file.size(), cap);
  // Only the places' digits (one chapter's, three verses') fall short of
  // the widest a file can be.
  EXPECT_LT(cap - file.size(), 660u * 8);

  file.append(cap - file.size(), ' ');  // exactly at the limit: read
  eng::MemoryAnnotationStore empty;
  app::Annotations into(empty, [] { return int64_t{5}; });
  EXPECT_EQ(app::exchange::importBytes(into, file, book), "660 anotações importadas");
  EXPECT_EQ(into.all(), held.all());

  file += ' ';  // one byte past it: refused unread, nothing changed
  const app::exchange::Read over = app::exchange::read(file, book);
  EXPECT_NE(over.error.find("grande demais"), std::string::npos) << over.error;
  eng::MemoryAnnotationStore other;
  app::Annotations untouched(other, [] { return int64_t{5}; });
  EXPECT_NE(app::exchange::importBytes(untouched, file, book).find("Arquivo recusado: grande demais"),
            std::string::npos);
  EXPECT_TRUE(untouched.all().empty());
}

// A file name with a NUL in it: the system would read the name only up to
// the NUL, so "a\0b" would write or read "a". Refused whole, nothing
// written and nothing taken.
TEST(Exchange, AFileNameWithANulIsRefusedAndNothingIsWrittenOrRead) {
  const std::string nul(1, '\0');
  const char* const tails[] = {"b", "", "/../fora.json"};
  for (const char* tail : tails) {
    SCOPED_TRACE(tail);
    testsupport::ScopedTempDir dir;
    const std::filesystem::path there = dir.path() / "a";
    // What a cut name would reach: a sound file of one note.
    const std::string sound = app::exchange::write({make(2, 3, AnnotationKind::Note, "n", 1, 2)});
    std::ofstream(there, std::ios::binary) << sound;
    const std::string path = there.string() + nul + tail;

    eng::MemoryAnnotationStore store;
    app::Annotations notes(store, [] { return int64_t{5}; });
    notes.highlight({{"JOS", 1, 1}}, "azul");
    const std::vector<Annotation> before = notes.all();
    EXPECT_EQ(app::exchange::exportTo(notes, path), "Exportação falhou: o nome do arquivo tem um caractere nulo");
    EXPECT_EQ(app::exchange::importFrom(notes, path, bounds()),
              "Arquivo recusado: o nome do arquivo tem um caractere nulo");
    EXPECT_EQ(notes.all(), before);
    std::ifstream in(there, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), sound) << "the file the cut name reaches";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "nothing else made";
  }
}

// --- the headless host ---------------------------------------------------------

using namespace testsupport;

const std::string kHighlightVerse2 =
    "type InputFieldprocurar 3\ntap Button1\nframes 6\n"
    "tap Buttoncompartilhar\ntap Textcomp2\nframes 1\ntap ButtonDestacar\nframes 1\ntap Destaqueazul\nframes 2\n";

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Exchange, AnExportImportedOnAnotherDeviceShowsTheSameAndTwiceChangesNothing) {
  AppSandbox from;
  const std::filesystem::path file = from.root() / "minhas anotações.json";
  RunResult made = from.run(kHighlightVerse2 + "export " + file.string() + "\n");
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.notices, std::vector<std::string>{"1 anotação exportada"});

  AppSandbox to;
  RunResult in = to.run("import " + file.string() + "\nimport " + file.string() +
                        "\ntype InputFieldprocurar 3\ntap Button1\nframes 6\ndump Textcomp2\n");
  ASSERT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(in.notices, (std::vector<std::string>{"1 anotação importada", "0 anotações importadas"}));
  EXPECT_TRUE(in.object("Textcomp2").contains("marks"));
  // Kept: a restart shows it, and exporting it again gives the same file.
  const std::filesystem::path again = to.root() / "again.json";
  RunResult later = to.run("export " + again.string() + "\n");
  ASSERT_EQ(later.status, 0) << later.err;
  EXPECT_EQ(slurp(again), slurp(file));
}

TEST(Exchange, ARefusedFileChangesNothingAndTheReaderIsToldWhy) {
  AppSandbox box;
  const std::filesystem::path bad = box.root() / "bad.json";
  const std::filesystem::path out = box.root() / "out.json";
  std::ofstream(bad) << wrap(kNote + "," + entry({{"kind", R"("highlight")"}, {"colour", R"("cinza")"}}));
  RunResult r = box.run(kHighlightVerse2 + "import " + bad.string() + "\nimport " + box.root().string() + "\nimport " +
                        (box.root() / "none.json").string() + "\nexport " + out.string() + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.notices.size(), 4u);
  EXPECT_EQ(r.notices[0], "Arquivo recusado: anotação 2: cor \"cinza\" desconhecida");
  EXPECT_EQ(r.notices[1], "Arquivo recusado: não é um arquivo comum");
  EXPECT_EQ(r.notices[2], "Arquivo recusado: o arquivo não existe");
  // The note of the refused file's first, sound, entry was not let in.
  const app::exchange::Read kept = app::exchange::read(slurp(out), bounds());
  ASSERT_TRUE(kept.ok()) << kept.error;
  ASSERT_EQ(kept.annotations.size(), 1u);
  EXPECT_EQ(kept.annotations[0].key.kind, AnnotationKind::Highlight);
}

// On the headless host the script verbs refuse a name with a NUL and write
// nothing; the page's field never holds one (it drops control characters as
// they are typed or pasted), so what it exports is the name it shows.
TEST(Exchange, NoNameWithANulReachesAFileFromTheScriptOrThePagesField) {
  AppSandbox box;
  const std::string name = (box.root() / "a").string() + std::string(1, '\0') + "b";
  RunResult verbs = box.run(kHighlightVerse2 + "export " + name + "\nimport " + name + "\n");
  ASSERT_EQ(verbs.status, 0) << verbs.err;
  EXPECT_EQ(verbs.notices, (std::vector<std::string>{"Exportação falhou: o nome do arquivo tem um caractere nulo",
                                                     "Arquivo recusado: o nome do arquivo tem um caractere nulo"}));
  EXPECT_FALSE(std::filesystem::exists(box.root() / "a"));
  RunOptions page;
  page.page = "anotacoes";
  RunResult field = box.run(
      "frames 2\ntap InputFieldarquivo\npaste " + name + "\ndump InputFieldarquivo\ntap ButtonExportar\n", page);
  ASSERT_EQ(field.status, 0) << field.err;
  EXPECT_EQ(field.object("InputFieldarquivo")["inputText"], (box.root() / "ab").string());
  EXPECT_EQ(field.notices, std::vector<std::string>{"1 anotação exportada"});
  EXPECT_FALSE(std::filesystem::exists(box.root() / "a"));
  EXPECT_TRUE(std::filesystem::exists(box.root() / "ab"));
}

}  // namespace
