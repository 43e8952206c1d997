// Writes the fuzzers' seed corpora into DIR/<fuzzer>/: the generated books
// and hymnal, the app's own page designs, and small hand-made cases. No
// third-party text goes in.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "content/book.h"
#include "tests/support/test_book.h"

namespace fs = std::filesystem;

namespace {

// Writes one seed as a file of its own. It makes the fuzzer's folder when needed, replaces a file
// of the same name, and writes in binary so that NUL, CRLF and invalid UTF-8 arrive unchanged.
void put(const fs::path& dir, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

// Reads in binary, so the seed holds the page's bytes exactly. A file that cannot be opened gives
// an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds DIR\n";
    return 2;
  }
  const fs::path out = argv[1];

  const char* codes[] = {"JOS", "DAN", "ECC"};
  // A book seed is one raw byte, the book's place in codes (0, 1 or 2), and then the JSON. The
  // "-cut" twin keeps that byte and at most the first 400 bytes of the document.
  for (int i = 0; i < 3; ++i) {
    const std::string doc = testsupport::makeBookJson("BLIVRE", codes[i]).dump();
    put(out / "book", codes[i], std::string(1, static_cast<char>(i)) + doc);
    put(out / "book", std::string(codes[i]) + "-cut", std::string(1, static_cast<char>(i)) + doc.substr(0, 400));
  }

  std::vector<int> all(40);
  std::iota(all.begin(), all.end(), 1);
  put(out / "hymnal", "some", testsupport::hymnalText({13, 14, 20, 300}));
  put(out / "hymnal", "many", testsupport::hymnalText(all));
  put(out / "hymnal", "crlf", "\r\n# 13\r\nT\r\n\r\nl1\r\nl2\r\n\r\nm1\r\n");

  // Both ends of the 32-bit range and one past the top. By number_fuzz's reference, "00012" and
  // the one led by U+00A0 both give 12, while "2147483648", "1e3" and a lone "-" give no number.
  const char* numbers[] = {"42", " -7 ", "+2147483647", "-2147483648", "2147483648", "\u00A012\t", "00012", "1e3", "-"};
  for (size_t i = 0; i < std::size(numbers); ++i) put(out / "number", std::to_string(i), numbers[i]);

  // Among these are a quote never closed, curved quotes, an accent as a separate combining mark,
  // and bytes that are not UTF-8.
  const char* queries[] = {
      "josue",        "\"versiculo 5 do capitulo 3\"",       "cora\u00e7\u00e3o jeric", "disse-lhe",
      "\"terra prom", "\u201cfrase\u201d \u00abcurva\u00bb", "\U0001F642 a\u0301",      "\xff\xfe\xc3 \"",
      "aeiou tb 7"};
  for (size_t i = 0; i < std::size(queries); ++i) put(out / "query", std::to_string(i), queries[i]);

  // The outer object is left open here, so each seed brings the values and the last brace: "{}}"
  // is an empty values object and then the end.
  const std::string head = R"({"format":"josue-prefs","version":1,"values":)";
  put(out / "prefs", "bookmark", head + R"({"capitulo":{"int":3},"versiculo":{"float":0.25},"fonte":{"int":40}}})");
  // JSON has no literal for NaN or infinity, so those go as strings; 1e-45 rounds to the smallest
  // float above zero.
  put(out / "prefs", "specials",
      head + R"({"a":{"float":"nan"},"b":{"float":"-inf"},"c":{"float":1e-45},"d":{"int":-2147483648}}})");
  put(out / "prefs", "empty", head + "{}}");

  const fs::path pages = JOSUE_PAGES_DIR;
  for (const auto& entry : fs::directory_iterator(pages)) {
    // The asset list is no page; it goes in below, joined to one.
    if (entry.path().extension() != ".json" || entry.path().filename() == "assets.json") continue;
    put(out / "design", entry.path().stem().string(), slurp(entry.path()));
  }
  // Assets, one NUL byte, then the page. The NUL is built as a string of length 1 because
  // appending "\0" would add nothing.
  put(out / "design", "with-assets",
      slurp(pages / "assets.json") + std::string(1, '\0') + slurp(pages / "inicio.json"));

  // Only a comma ends a script: neighbouring literals join, so "tap " and the literal after it are
  // one command.
  const char* scripts[] = {
      "frames 2\ntap ButtonMenu\nframes 25\ntap ButtonNoturno\ndrag 300 640 40 640 0.2\nframes 3\ndump Scrollbarlate\n",
      "type InputFieldprocurar 3\ntap Button1\nframes 6\ntap Buttoncompartilhar\ntap Textcomp2\ntap "
      "Buttoncompartilhar2\n",
      "tap Buttonget\nframes 6\ndrag 400 900 400 500 0.3\ntap Buttonmarcador\nframes 2\nback\nframes 2\nads\n",
      "type InputFieldprocurar 9\ntap Button1\nframes 6\ntap Buttonsize\nframes 5\ntap Buttonright\nframes 5\ndump "
      "Panel2\n",
      "frames 1\npage\nerase InputFieldprocurar\ntype InputFieldprocurar x\ndump InputFieldprocurar\ntap 752 48\nwait "
      "0.5\n",
  };
  for (size_t i = 0; i < std::size(scripts); ++i) put(out / "script", std::to_string(i), scripts[i]);

  const std::string file = R"({"format":"josue-anotacoes","version":1,"annotations":[)";
  put(out / "import", "kinds",
      file + R"({"book":"JOS","chapter":1,"verse":8,"kind":"highlight","colour":"verde","created":1,"changed":2},)" +
          R"({"book":"JOS","chapter":1,"verse":8,"kind":"note","note":"a\nb \u00e7","created":3,"changed":3},)" +
          R"({"book":"JOS","chapter":24,"verse":30,"kind":"bookmark","label":"","created":0,"changed":0}]})");
  put(out / "import", "empty", file + "]}");
  put(out / "import", "cut", file + R"({"book":"JOS","chapter":1,"ve)");
  return 0;
}
