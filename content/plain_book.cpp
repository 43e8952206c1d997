#include "content/plain_book.h"

#include <cstdint>
#include <string>

#include "content/text.h"
#include "engine/text/utf8.h"

namespace content {
namespace {

// Walks the bytes once. Every function answers false as soon as the text
// leaves the plain form; nothing is reported (the full reader does that).
class Scanner {
 public:
  explicit Scanner(std::string_view s) : p_(s.data()), end_(s.data() + s.size()) {}

  void blanks() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool take(char c) {
    blanks();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  bool peek(char c) {
    blanks();
    return p_ != end_ && *p_ == c;
  }
  bool atEnd() {
    blanks();
    return p_ == end_;
  }

  // A string, unescaped into out. Escapes of line breaks and other control
  // characters are left to the full reader.
  bool string(std::string& out) {
    out.clear();
    if (!take('"')) return false;
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
      out.append(run, p_);
      if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
      if (*p_++ == '"') return true;
      if (p_ == end_) return false;
      switch (*p_++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 't': out += '\t'; break;
        case 'u':
          if (!codePoint(out)) return false;
          break;
        default: return false;
      }
    }
  }

  // A whole number of at most 18 digits, in JSON's own form.
  bool integer(int64_t& n) {
    blanks();
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
    if (*p_ == '0' && p_ + 1 != end_ && p_[1] >= '0' && p_[1] <= '9') return false;
    n = 0;
    int digits = 0;
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
      if (++digits > 18) return false;
      n = n * 10 + (*p_++ - '0');
    }
    // A fraction or an exponent makes it no whole number to the full reader.
    if (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
    if (negative) n = -n;
    return true;
  }

  // A member the book does not read: a string, a whole number, true, false
  // or null (anything else goes to the full reader).
  bool skipValue() {
    blanks();
    if (p_ == end_) return false;
    if (*p_ == '"') {
      std::string ignored;
      return string(ignored);
    }
    if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) {
      int64_t ignored = 0;
      return integer(ignored);
    }
    for (const std::string_view word : {"true", "false", "null"}) {
      if (std::string_view(p_, static_cast<size_t>(end_ - p_)).starts_with(word)) {
        p_ += word.size();
        return true;
      }
    }
    return false;
  }

 private:
  bool hex4(uint32_t& v) {
    if (end_ - p_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  // After "\u": one code point (a surrogate pair taken whole), as UTF-8.
  bool codePoint(std::string& out) {
    uint32_t cp = 0;
    if (!hex4(cp) || cp < 0x20 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      uint32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    eng::text::utf8::append(out, cp);
    return true;
  }

  const char* p_;
  const char* end_;
};

// An object's members, one call per member with its key; `member` reads the
// value (a key the book reads, given twice, goes to the full reader).
template <typename Member>
bool members(Scanner& s, Member&& member) {
  if (!s.take('{')) return false;
  if (s.take('}')) return true;
  std::string key;
  do {
    if (!s.string(key) || !s.take(':') || !member(key)) return false;
  } while (s.take(','));
  return s.take('}');
}

// An array's items, one call per item with its index.
template <typename Item>
bool items(Scanner& s, Item&& item) {
  if (!s.take('[')) return false;
  if (s.take(']')) return true;
  size_t i = 0;
  do {
    if (!item(i++)) return false;
  } while (s.take(','));
  return s.take(']');
}

// One verse: its number must be `number`; its text, trimmed, goes to out.
bool verse(Scanner& s, int64_t number, std::string& text, std::string& out) {
  bool numbered = false, texted = false;
  const bool read = members(s, [&](const std::string& key) {
    if (key == "number") {
      int64_t n = 0;
      if (numbered || !s.integer(n) || n != number) return false;
      numbered = true;
      return true;
    }
    if (key == "text") {
      if (texted || !s.string(text)) return false;
      texted = true;
      return true;
    }
    return s.skipValue();
  });
  if (!read || !numbered || !texted) return false;
  if (text.find('\n') != std::string::npos || text.find('\r') != std::string::npos) return false;
  const std::string_view trimmed = text::trimBlanks(text);
  if (trimmed.empty()) return false;
  out.assign(trimmed);
  return true;
}

bool chapter(Scanner& s, size_t index, int expected, std::vector<std::string>& out) {
  bool numbered = false, versed = false;
  std::string text;
  const bool read = members(s, [&](const std::string& key) {
    if (key == "number") {
      int64_t n = 0;
      if (numbered || !s.integer(n) || n != static_cast<int64_t>(index) + 1) return false;
      numbered = true;
      return true;
    }
    if (key == "verses") {
      if (versed) return false;
      versed = true;
      out.reserve(static_cast<size_t>(expected));
      return items(s, [&](size_t i) {
        if (i >= static_cast<size_t>(expected)) return false;
        out.emplace_back();
        return verse(s, static_cast<int64_t>(i) + 1, text, out.back());
      });
    }
    return s.skipValue();
  });
  return read && numbered && versed && out.size() == static_cast<size_t>(expected);
}

}  // namespace

std::optional<Book> readPlainBook(std::string_view jsonText, std::string_view version, std::string_view code) {
  const std::span<const int> counts = verseCounts(code);
  if (counts.empty()) return std::nullopt;
  Scanner s(jsonText);
  Book book;
  bool coded = false, named = false, chaptered = false;
  const bool read = members(s, [&](const std::string& key) {
    if (key == "code") {
      if (coded || !s.string(book.code) || book.code != code) return false;
      coded = true;
      return true;
    }
    if (key == "name") {
      if (named || !s.string(book.name)) return false;
      named = true;
      return true;
    }
    if (key == "chapters") {
      if (chaptered) return false;
      chaptered = true;
      book.chapters.reserve(counts.size());
      return items(s, [&](size_t i) {
        if (i >= counts.size()) return false;
        book.chapters.emplace_back();
        return chapter(s, i, counts[i], book.chapters.back());
      });
    }
    return s.skipValue();
  });
  if (!read || !s.atEnd() || !coded || !named || !chaptered || book.chapters.size() != counts.size())
    return std::nullopt;
  book.version = std::string(version);
  return book;
}

}  // namespace content
