/*
 * Builds a word index over a book's verses and answers queries from it. The constructor gives each
 * distinct folded word an id in sorted order, then stores the book as flat arrays of ids, spans
 * and posting lists. A search turns query words into id ranges, intersects their verse sets,
 * checks word order for phrases and finally marks the matched text. The arrays depend on each
 * other's positions, so they must be rebuilt together.
 */
#include "content/search/book_index.h"

#include <algorithm>
#include <unordered_map>

#include "content/search/words.h"

namespace content::search {

namespace {

// Counts capacity, not size, so spare room left by growth is included.
template <class T>
std::size_t bytesOf(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

class VerseSet {
 public:
  explicit VerseSet(std::size_t n, bool full) : bits_((n + 63) / 64, full ? ~uint64_t{0} : 0) {
    // Clears the bits past the last verse, which forEach would otherwise report. For n = 70 the
    // second word keeps its low 6 bits, verses 64 to 69. A multiple of 64 is skipped, as the mask
    // would come out as 0 and drop a full word.
    if (full && n % 64) bits_.back() = (uint64_t{1} << (n % 64)) - 1;
  }
  void add(uint32_t v) { bits_[v / 64] |= uint64_t{1} << (v % 64); }
  // Keeps only what both hold; returns whether anything is left.
  bool keep(const VerseSet& other) {
    uint64_t any = 0;
    for (std::size_t k = 0; k < bits_.size(); ++k) any |= (bits_[k] &= other.bits_[k]);
    return any != 0;
  }
  template <class Fn>
  void forEach(Fn&& fn) const {
    // b &= b - 1 clears the lowest set bit, so verses come out ascending and hits stay in book
    // order.
    for (std::size_t k = 0; k < bits_.size(); ++k)
      for (uint64_t b = bits_[k]; b; b &= b - 1)
        fn(static_cast<uint32_t>(k * 64 + static_cast<std::size_t>(__builtin_ctzll(b))));
  }

 private:
  std::vector<uint64_t> bits_;
};

bool inRange(uint32_t id, std::pair<uint32_t, uint32_t> r) { return id >= r.first && id < r.second; }

}  // namespace

BookIndex::BookIndex(const Book& book) : name_(book.name) {
  std::vector<std::vector<Word>> split;
  for (std::size_t c = 0; c < book.chapters.size(); ++c) {
    for (std::size_t v = 0; v < book.chapters[c].size(); ++v) {
      verses_.push_back(Verse{static_cast<int>(c) + 1, static_cast<int>(v) + 1, book.chapters[c][v]});
      split.push_back(splitWords(verses_.back().text));
    }
  }
  // Distinct words first (few), sorted once, then every word mapped to its id.
  std::unordered_map<std::string_view, uint32_t> ids;
  // The keys are views of the folded words, so split must stay untouched while ids is in use. The
  // 0 is a placeholder until the sorted order is known.
  for (const auto& words : split)
    for (const Word& w : words) ids.emplace(w.folded, 0);
  vocabulary_.reserve(ids.size());
  for (const auto& [w, _] : ids) vocabulary_.emplace_back(w);
  std::sort(vocabulary_.begin(), vocabulary_.end());
  for (uint32_t id = 0; id < vocabulary_.size(); ++id) ids[vocabulary_[id]] = id;

  std::vector<std::vector<uint32_t>> occurs(vocabulary_.size());
  verseStart_.reserve(verses_.size() + 1);
  for (std::size_t v = 0; v < split.size(); ++v) {
    verseStart_.push_back(static_cast<uint32_t>(words_.size()));
    for (const Word& w : split[v]) {
      const uint32_t id = ids.at(w.folded);
      words_.push_back(id);
      spans_.push_back(Mark{w.begin, w.end});
      // Verses are visited in ascending order, so comparing with the last entry is enough to list
      // each verse once per word.
      if (occurs[id].empty() || occurs[id].back() != v) occurs[id].push_back(static_cast<uint32_t>(v));
    }
  }
  // The closing entry gives the last verse an end. Verses of 3 and 2 words give 0, 3, 5.
  verseStart_.push_back(static_cast<uint32_t>(words_.size()));
  words_.shrink_to_fit();
  spans_.shrink_to_fit();
  postingStart_.reserve(occurs.size() + 1);
  for (const auto& list : occurs) {
    postingStart_.push_back(static_cast<uint32_t>(postings_.size()));
    postings_.insert(postings_.end(), list.begin(), list.end());
  }
  postingStart_.push_back(static_cast<uint32_t>(postings_.size()));
  postings_.shrink_to_fit();
}

// Relies on the sorted vocabulary. With {"sol", "sole", "som"}, the prefix "sol" gives [0, 2) and
// the whole word [0, 1); a word not found gives an empty range.
BookIndex::IdRange BookIndex::idsOf(const Term& term) const {
  const auto first = std::lower_bound(vocabulary_.begin(), vocabulary_.end(), term.word);
  auto last = first;
  if (term.prefix) {
    last =
        std::partition_point(first, vocabulary_.end(), [&](const std::string& w) { return w.starts_with(term.word); });
  } else if (first != vocabulary_.end() && *first == term.word) {
    last = first + 1;
  }
  return {static_cast<uint32_t>(first - vocabulary_.begin()), static_cast<uint32_t>(last - vocabulary_.begin())};
}

bool BookIndex::holds(uint32_t v, const std::vector<IdRange>& terms) const {
  const auto n = static_cast<uint32_t>(terms.size());
  // The bound keeps a phrase inside its verse: with words [10, 15) and three terms, k runs from 10
  // to 12.
  for (uint32_t k = verseStart_[v]; k + n <= verseStart_[v + 1]; ++k) {
    uint32_t j = 0;
    while (j < n && inRange(words_[k + j], terms[j])) ++j;
    if (j == n) return true;
  }
  return false;
}

void BookIndex::mark(uint32_t v, const std::vector<std::vector<IdRange>>& clauses, std::vector<Mark>& marks) const {
  const uint32_t begin = verseStart_[v], end = verseStart_[v + 1];
  for (const auto& terms : clauses) {
    const auto n = static_cast<uint32_t>(terms.size());
    for (uint32_t k = begin; k + n <= end; ++k) {
      uint32_t j = 0;
      while (j < n && inRange(words_[k + j], terms[j])) ++j;
      if (j == n) marks.push_back(Mark{spans_[k].begin, spans_[k + n - 1].end});
    }
  }
  std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.begin < b.begin; });
  std::size_t kept = 0;
  for (const Mark& m : marks) {
    // Touching ranges merge too: [0,5), [5,8), [10,12) become [0,8), [10,12). kept never passes
    // the read position, so compacting in place is sound.
    if (kept > 0 && m.begin <= marks[kept - 1].end)
      marks[kept - 1].end = std::max(marks[kept - 1].end, m.end);
    else
      marks[kept++] = m;
  }
  marks.resize(kept);
}

std::vector<Hit> BookIndex::find(const Query& query, std::size_t marked) const {
  if (query.empty() || verses_.empty()) return {};
  std::vector<std::vector<IdRange>> clauses;
  for (const Clause& c : query.clauses) {
    std::vector<IdRange>& terms = clauses.emplace_back();
    for (const Term& t : c.terms) {
      terms.push_back(idsOf(t));
      if (terms.back().first == terms.back().second) return {};  // a word the book lacks
    }
  }
  // Verses holding every word of every clause; phrases are checked after.
  VerseSet candidates(verses_.size(), true);
  for (const auto& terms : clauses) {
    for (const IdRange& r : terms) {
      VerseSet holding(verses_.size(), false);
      // Posting lists lie in id order, so one stretch covers every word of a prefix range. A verse
      // listed under several of them just sets its bit again.
      for (uint32_t p = postingStart_[r.first]; p < postingStart_[r.second]; ++p) holding.add(postings_[p]);
      if (!candidates.keep(holding)) return {};
    }
  }
  std::vector<Hit> hits;
  candidates.forEach([&](uint32_t v) {
    for (const auto& terms : clauses)
      if (terms.size() > 1 && !holds(v, terms)) return;
    Hit& h = hits.emplace_back(Hit{v, {}});
    if (hits.size() <= marked) mark(v, clauses, h.marks);
  });
  return hits;
}

std::string BookIndex::reference(const Hit& hit) const {
  const Verse& v = verse(hit);
  return name_ + " " + std::to_string(v.chapter) + ":" + std::to_string(v.number);
}

std::size_t BookIndex::memoryBytes() const {
  std::size_t n = sizeof(*this) + name_.capacity();
  n += bytesOf(verses_);
  // Strings of up to 15 bytes are taken to sit inside the string object, already counted by
  // bytesOf; longer ones add their heap block and terminator.
  for (const Verse& v : verses_) n += v.text.capacity() > 15 ? v.text.capacity() + 1 : 0;
  n += bytesOf(vocabulary_);
  for (const std::string& w : vocabulary_) n += w.capacity() > 15 ? w.capacity() + 1 : 0;
  return n + bytesOf(words_) + bytesOf(spans_) + bytesOf(verseStart_) + bytesOf(postingStart_) + bytesOf(postings_);
}

}  // namespace content::search
