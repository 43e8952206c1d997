// What each old-spelling rule of the search brings together in the real
// texts: for every rule alone, the groups of distinct words of the three
// translations' books that it folds to one, each word with the translations
// that use it. A group of two words one translation both uses is most often
// two different words, not two spellings of one: such a rule finds false
// matches. Prints to the console only (the texts are third-party data: keep
// its output out of the repository).
//
//   josue_spelling_merges [CONTENT_DIR]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/book.h"
#include "content/location.h"
#include "content/search/spelling.h"
#include "content/search/words.h"

namespace {

namespace fs = std::filesystem;
namespace search = content::search;

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> given;
  if (argc > 1) given = argv[1];
  const std::string dir = content::resolveContentDir(given);
  // Folded word (without spelling rules) -> the versions using it.
  std::map<std::string, std::set<std::string>> vocabulary;
  for (const std::string_view version : content::kVersions) {
    for (const std::string_view code : {content::kJoshua, content::kDaniel, content::kEcclesiastes}) {
      const content::Book book = content::loadBook(dir, version, code);
      for (const auto& chapter : book.chapters)
        for (const std::string& verse : chapter)
          for (const search::Word& w : search::splitWords(verse, false))
            vocabulary[w.folded].insert(std::string(version));
    }
  }
  std::printf("%zu distinct words in %s\n", vocabulary.size(), dir.c_str());
  for (const search::SpellingRule& rule : search::spellingRules()) {
    const search::SpellingRule one[] = {rule};
    std::map<std::string, std::vector<std::string>> groups;
    for (const auto& [word, versions] : vocabulary) groups[search::foldSpelling(word, one)].push_back(word);
    size_t merges = 0, suspicious = 0;
    std::string lines;
    for (const auto& [folded, words] : groups) {
      if (words.size() < 2) continue;
      ++merges;
      // Two of the words in one translation: likely different words.
      std::map<std::string, int> perVersion;
      for (const std::string& w : words)
        for (const std::string& v : vocabulary[w]) ++perVersion[v];
      bool same = false;
      for (const auto& [v, n] : perVersion) same = same || n > 1;
      suspicious += same;
      lines += same ? "  ! " : "    ";
      for (size_t i = 0; i < words.size(); ++i) {
        lines += (i ? " = " : "") + words[i] + " (";
        bool first = true;
        for (const std::string& v : vocabulary[words[i]]) {
          lines += (first ? "" : ",") + v;
          first = false;
        }
        lines += ")";
      }
      lines += "\n";
    }
    std::printf("\nrule \"%.*s\" -> \"%.*s\"%s%s: %zu merges, %zu with two words of one translation\n%s",
                static_cast<int>(rule.from.size()), rule.from.data(), static_cast<int>(rule.to.size()), rule.to.data(),
                rule.atStart ? " (at the start)" : "", rule.kept ? "" : " [not kept]", merges, suspicious,
                lines.c_str());
  }
  return 0;
}
