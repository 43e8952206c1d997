/*
 * Reads JSON text into Json values, gives typed access to them and writes them back as text.
 * Parsing runs through one JsonReader, whose methods share a cursor and call each other
 * recursively; a fault ends the whole read with an exception, so no partial value comes out. Each
 * Json holds one alternative of a variant, and the accessors either find the alternative they need
 * or throw JsonTypeError. Several switches and tables here use the variant's index directly, so
 * they must change together with the order of its alternatives. Reading and writing share one
 * UTF-8 check, utf8Length.
 */
#include "engine/platform/json.h"

#include <algorithm>

#include "engine/platform/json_number.h"
#include "engine/text/utf8.h"

namespace eng {

namespace {

// begin() and end() both return this address for a null value, which makes its range empty without
// needing an array to point into.
const Json kNull;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The bytes of the well-formed UTF-8 sequence at s[i], or 0 when s[i]
// starts no well-formed sequence; `bad` is then the length of its maximal
// invalid subsequence (at least 1), each of which a reader shows as one
// U+FFFD.
size_t utf8Length(std::string_view s, size_t i, size_t& bad) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  size_t need = 0;
  // lo and hi bound the next continuation byte. Some lead bytes narrow them for the second byte
  // only, which is enough to keep out overlong forms, surrogates and values above U+10FFFF.
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    // Stray continuation bytes, C0, C1 and F5 to FF can begin no sequence, so each counts as an
    // invalid run of one.
    bad = 1;
    return 0;
  }
  for (size_t k = 1; k <= need; ++k) {
    const auto b = i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
    if (i + k >= s.size() || b < lo || b > hi) {
      // The k bytes before this one were a valid start. For E2 82 41, 82 passes at k = 1 and 41
      // fails at k = 2, so bad is 2 and the 41 is then read afresh as 'A'.
      bad = k;
      return 0;
    }
    // From the third byte on, the full continuation range applies again.
    lo = 0x80;
    hi = 0xBF;
  }
  return need + 1;
}

// Where a maximal invalid subsequence of `bad` bytes at s[i] shows itself
// ill-formed: its first byte when that leads no sequence, else the byte
// after it (s.size() when the text ends first).
size_t rejectedAt(std::string_view s, size_t i, size_t bad) {
  // With E2 82 41 at index 5, bad is 2 and the result is 7, the index of the 41. A lead byte
  // outside C2 to F4 is itself the culprit, so its own index is returned.
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0xC2 || lead > 0xF4) return i;
  return std::min(i + bad, s.size());
}

std::string hexByte(char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // The cast keeps bytes from 0x80 up from turning negative where char is signed, which would make
  // the shift below index outside kHex.
  const auto b = static_cast<unsigned char>(c);
  return std::string("0x") + kHex[b >> 4] + kHex[b & 15];
}

// Appends s in quotes. Bytes from 0x80 up go through utf8Length as whole sequences, the rest are
// handled singly. With replace false an ill-formed sequence throws, leaving what was already
// appended in out.
void writeEscaped(std::string& out, std::string_view s, bool replace) {
  out += '"';
  static constexpr char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      size_t bad = 0;
      if (const size_t n = utf8Length(s, i, bad)) {
        out.append(s, i, n);
        i += n;
        continue;
      }
      if (!replace) {
        const size_t at = rejectedAt(s, i, bad);
        // rejectedAt gives s.size() only when the text stops inside a sequence. There is then no
        // offending byte to show, so the last one present is named.
        if (at == s.size()) throw JsonTypeError("incomplete UTF-8 string; last byte: " + hexByte(s.back()));
        throw JsonTypeError("invalid UTF-8 byte at index " + std::to_string(at) + ": " + hexByte(s[at]));
      }
      out += "\xEF\xBF\xBD";
      // Skipping the whole invalid run yields one U+FFFD for it, not one per byte.
      i += bad;
      continue;
    }
    ++i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void newline(std::string& out, int indent, char indentChar, int level) {
  out += '\n';
  out.append(static_cast<size_t>(indent) * static_cast<size_t>(level), indentChar);
}

}  // namespace

// A recursive reader over the text, one value at a time; `pos_` is the
// next byte. Faults name the byte they were seen at, 1-based, and its line
// and column.
class JsonReader {
 public:
  JsonReader(std::string_view text, const JsonLimits& limits) : s_(text), limits_(limits) {}

  Json document() {
    // The mark is skipped by moving the cursor, not by trimming the text, so byte positions in
    // faults still count its three bytes.
    if (s_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
    Json v = value(0);
    skipSpace();
    // An empty `want` matches no byte, so this call always throws. Going through expect() makes
    // the fault name a whole trailing token where there is one.
    if (pos_ < s_.size()) (void)expect("", "the end of the text after the value");
    return v;
  }

 private:
  [[noreturn]] void fail(size_t byte, const std::string& what, JsonParseError::Kind kind = JsonParseError::Kind::Syntax,
                         std::string key = {}) const {
    size_t line = 1;
    size_t lineStart = 0;
    // `byte` may be the size + 1 for text that ended too soon, so the scan is capped at the text's
    // end.
    const size_t seen = std::min(byte, s_.size());
    for (size_t i = 0; i < seen; ++i)
      if (s_[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    throw JsonParseError(
        kind,
        "parse error at line " + std::to_string(line) + ", column " + std::to_string(byte - lineStart) + ": " + what,
        byte, std::move(key));
  }
  // Takes a 0-based index into the text, where fail() takes a 1-based byte.
  [[noreturn]] void failAt(size_t i, const std::string& what) const { fail(i + 1, what); }

  std::string shown(size_t i) const {
    if (i >= s_.size()) return "end of input";
    const auto c = static_cast<unsigned char>(s_[i]);
    if (c < 0x20 || c >= 0x7F) return "byte " + hexByte(s_[i]);
    return std::string("'") + static_cast<char>(c) + "'";
  }

  void skipSpace() {
    while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
  }

  // `depth` is the number of containers already open around this value; a container passes its own
  // depth, one more, down to its contents.
  Json value(int depth) {
    skipSpace();
    if (pos_ >= s_.size()) fail(s_.size() + 1, "unexpected end of input; expected a value");
    // Counted before the value is built. With maxValues 3, [1,2] passes, as the array counts too,
    // and [1,2,3] is refused at the 3. Member names are not counted.
    if (++values_ > limits_.maxValues)
      fail(pos_ + 1, "more than " + std::to_string(limits_.maxValues) + " values", JsonParseError::Kind::TooMany);
    const char c = s_[pos_];
    switch (c) {
      case '{': return object(depth + 1);
      case '[': return array(depth + 1);
      case '"': return Json(string());
      case 't': literal("true"); return Json(true);
      case 'f': literal("false"); return Json(false);
      case 'n': literal("null"); return Json();
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return number();
        failAt(pos_, "unexpected " + shown(pos_) + "; expected a value");
    }
  }

  // Checks only the word's own bytes. In "truex" the literal is accepted, and the x is refused by
  // whichever caller looks for the next byte.
  void literal(std::string_view word) {
    for (const char want : word) {
      if (pos_ >= s_.size()) fail(s_.size() + 1, "unexpected end of input in a literal");
      if (s_[pos_] != want) failAt(pos_, "invalid literal");
      ++pos_;
    }
  }

  // The member or element about to be read lies within `depth` containers.
  void checkDepth(int depth) const {
    // Callers check just before reading a member or element, so an empty container is never
    // refused: with maxDepth 1, [[]] is read but [[1]] is not. This check also bounds the
    // recursion, since object() and array() make it before each call to value().
    if (depth > limits_.maxDepth)
      fail(pos_ + 1, "nested deeper than " + std::to_string(limits_.maxDepth), JsonParseError::Kind::TooDeep);
  }

  // The next byte, past white space, must be one of `want`.
  char expect(std::string_view want, const char* expected) {
    // Returns the byte that matched, so callers offering a choice can tell a separator from a
    // closing bracket.
    skipSpace();
    if (pos_ >= s_.size()) fail(s_.size() + 1, std::string("unexpected end of input; expected ") + expected);
    const char c = s_[pos_];
    if (want.find(c) == std::string_view::npos) {
      // A token that is not the one wanted is named after its last byte.
      const size_t start = pos_;
      // `end` is one past the token's last byte, which is also that byte's 1-based position. In [1
      // 23] the token spans indices 3 to 4, so the fault is at byte 5. If the token is itself
      // malformed, the reader called on it throws its own fault first.
      size_t end = start + 1;
      if (c == '"') {
        (void)string();
        end = pos_;
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        (void)number();
        end = pos_;
      } else if (c >= 'a' && c <= 'z') {
        const std::string_view word = c == 't' ? "true" : c == 'f' ? "false" : c == 'n' ? "null" : "";
        if (word.empty()) failAt(start, "invalid literal");
        literal(word);
        end = pos_;
      }
      fail(end, "unexpected " + (end - start > 1 ? std::string("token") : shown(start)) + "; expected " + expected);
    }
    ++pos_;
    return c;
  }

  Json object(int depth) {
    ++pos_;  // '{'
    Json::Object members;
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return Json(std::move(members));
    }
    for (;;) {
      skipSpace();
      if (pos_ >= s_.size()) fail(s_.size() + 1, "unexpected end of input; expected a member name");
      // The byte here is known not to be a quote, so this call throws. It is also what refuses a
      // trailing comma, as in {"a":1,}.
      if (s_[pos_] != '"') (void)expect("\"", "a member name");
      std::string key = string();
      checkDepth(depth);
      // A linear search for each name, so reading an object takes time quadratic in its number of
      // members. `found` stays valid across value() below, because members is not changed until
      // after it.
      auto found = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
      if (found != members.end() && limits_.uniqueKeys)
        fail(pos_, "member \"" + key + "\" given twice", JsonParseError::Kind::DuplicateKey, key);
      (void)expect(":", "':'");
      // For a repeated name the new value replaces the old one in place: {"a":1,"b":2,"a":3}
      // becomes a = 3, then b = 2.
      Json v = value(depth);
      if (found != members.end())
        found->second = std::move(v);
      else
        members.emplace_back(std::move(key), std::move(v));
      if (expect(",}", "',' or '}'") == '}') return Json(std::move(members));
    }
  }

  Json array(int depth) {
    ++pos_;  // '['
    Json::Array items;
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return Json(std::move(items));
    }
    for (;;) {
      skipSpace();
      checkDepth(depth);
      // After a comma a value must follow, so value() refuses the ']' in [1,].
      items.push_back(value(depth));
      if (expect(",]", "',' or ']'") == ']') return Json(std::move(items));
    }
  }

  // Expects the cursor on the first digit, just after the 'u', and leaves it after the fourth. The
  // result is one UTF-16 code unit, at most 0xFFFF, which string() may have to pair with another.
  unsigned hex4() {
    unsigned cp = 0;
    for (int k = 0; k < 4; ++k) {
      if (pos_ >= s_.size()) fail(s_.size() + 1, "unexpected end of input in a \\u escape");
      const char h = s_[pos_];
      unsigned d = 0;
      if (h >= '0' && h <= '9')
        d = static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f')
        d = static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        d = static_cast<unsigned>(h - 'A' + 10);
      else
        failAt(pos_, "a \\u escape needs four hex digits");
      cp = cp * 16 + d;
      ++pos_;
    }
    return cp;
  }

  // Starts on the opening quote and ends just past the closing one. The result is a copy with
  // escapes decoded, so it does not depend on the source text staying alive.
  std::string string() {
    ++pos_;  // '"'
    std::string out;
    for (;;) {
      // Plain ASCII is copied a run at a time; the scan stops at a quote, a backslash, a control
      // character or a byte from 0x80 up, each handled below.
      const size_t run = pos_;
      while (pos_ < s_.size()) {
        const auto c = static_cast<unsigned char>(s_[pos_]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++pos_;
      }
      out.append(s_, run, pos_ - run);
      if (pos_ >= s_.size()) fail(s_.size() + 1, "unexpected end of input in a string");
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c < 0x20) failAt(pos_, "control character " + shown(pos_) + " in a string must be escaped");
      if (c >= 0x80) {
        size_t bad = 0;
        const size_t n = utf8Length(s_, pos_, bad);
        if (n == 0) {
          // For a sequence cut off by the end of the text, rejectedAt gives the size, so this
          // reports the size + 1 like other early ends.
          fail(rejectedAt(s_, pos_, bad) + 1, "ill-formed UTF-8 in a string");
        }
        out.append(s_, pos_, n);
        pos_ += n;
        continue;
      }
      // A backslash.
      ++pos_;
      if (pos_ >= s_.size()) fail(s_.size() + 1, "unexpected end of input in a string");
      const char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = hex4();
          // The cursor is past the fourth digit, so pos_ is that digit's 1-based position.
          if (cp >= 0xDC00 && cp <= 0xDFFF) fail(pos_, "a low surrogate \\u escape with no high one before it");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (pos_ + 1 >= s_.size() || s_[pos_] != '\\' || s_[pos_ + 1] != 'u') {
              fail(std::min(pos_ + 1, s_.size() + 1), "a high surrogate \\u escape with no low one after it");
            }
            pos_ += 2;
            const unsigned lo = hex4();
            if (lo < 0xDC00 || lo > 0xDFFF) fail(pos_, "a high surrogate \\u escape with no low one after it");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          text::utf8::append(out, cp);
          break;
        }
        default: failAt(pos_ - 1, "invalid escape \\" + std::string(1, e));
      }
    }
  }

  Json number() {
    const size_t start = pos_;
    const auto digitAt = [&](size_t i) { return i < s_.size() && s_[i] >= '0' && s_[i] <= '9'; };
    const auto needDigit = [&](const char* after) {
      if (!digitAt(pos_)) {
        if (pos_ >= s_.size()) fail(s_.size() + 1, std::string("unexpected end of input; expected a digit ") + after);
        failAt(pos_, std::string("invalid number; expected a digit ") + after);
      }
    };
    // A '.' or an exponent makes the number a double even when its value is whole: 1.0 and 1e2 are
    // not stored as integers.
    bool whole = true;
    if (s_[pos_] == '-') ++pos_;
    needDigit("to begin the number");
    // A leading zero stands alone. In 012 the number ends after the 0, and the caller then refuses
    // the 12.
    if (s_[pos_] == '0')
      ++pos_;
    else
      while (digitAt(pos_)) ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '.') {
      whole = false;
      ++pos_;
      needDigit("after '.'");
      while (digitAt(pos_)) ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      whole = false;
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      needDigit("in the exponent");
      while (digitAt(pos_)) ++pos_;
    }
    const std::string_view token = s_.substr(start, pos_ - start);
    if (whole) {
      const bool negative = token[0] == '-';
      uint64_t n = 0;
      bool fits = true;
      for (const char d : token.substr(negative ? 1 : 0)) {
        const auto digit = static_cast<uint64_t>(d - '0');
        // Tests n * 10 + digit for overflow without computing it. For 18446744073709551615 the
        // last step has n = 1844674407370955161 and digit 5, where the limit equals n and it fits;
        // a last digit of 6 lowers the limit by one and it does not.
        if (n > (UINT64_MAX - digit) / 10) {
          fits = false;
          break;
        }
        n = n * 10 + digit;
      }
      if (fits && !negative) return Json(n);
      // The bound is 2^63, the magnitude of the lowest int64_t. Negating while still unsigned
      // avoids signed overflow for that value. -0 comes out as the integer 0.
      if (fits && n <= static_cast<uint64_t>(INT64_MAX) + 1) return Json(static_cast<int64_t>(0 - n));
    }
    // Reached by fractions, exponents and whole numbers too large for 64 bits, which become
    // doubles instead of being refused.
    double d = 0;
    if (!json_number::parse(token, d))
      fail(pos_, "number overflow parsing '" + std::string(token) + "'", JsonParseError::Kind::NumberOverflow);
    return Json(d);
  }

  std::string_view s_;
  JsonLimits limits_;
  size_t pos_ = 0;
  size_t values_ = 0;
};

Json::Json(std::initializer_list<Json> init) {
  // The tests run left to right: is_array() guards size(), and the size guards the look at the
  // first element. An empty list passes all_of and makes an empty object.
  const bool pairs = std::all_of(init.begin(), init.end(), [](const Json& j) {
    return j.is_array() && j.size() == 2 && std::get<Array>(j.v_)[0].is_string();
  });
  if (pairs) {
    Object o;
    o.reserve(init.size());
    for (const Json& j : init) {
      const Array& kv = std::get<Array>(j.v_);
      // Names are not compared, so one given twice is stored twice, and find() then sees only the
      // first. The elements of an initializer_list are const, so they are copied.
      o.emplace_back(std::get<std::string>(kv[0].v_), kv[1]);
    }
    v_ = std::move(o);
  } else {
    v_ = Array(init.begin(), init.end());
  }
}

// Skips the pair test, so a list of [text, value] pairs stays an array here where the constructor
// would make it an object.
Json Json::array(std::initializer_list<Json> init) { return Json(Array(init.begin(), init.end())); }

Json Json::parse(std::string_view text, const JsonLimits& limits) { return JsonReader(text, limits).document(); }

const char* Json::type_name() const {
  // Indexed by the variant's alternatives in order; the three "number" entries are the signed,
  // unsigned and double kinds.
  static constexpr const char* kNames[] = {"null",   "boolean", "number", "number",
                                           "number", "string",  "array",  "object"};
  return kNames[v_.index()];
}

JsonTypeError Json::typeError(const char* wanted) const {
  return JsonTypeError(std::string("type must be ") + wanted + ", but is " + type_name());
}

const bool& Json::boolean() const {
  if (const bool* b = std::get_if<bool>(&v_)) return *b;
  throw typeError("boolean");
}

const std::string& Json::string() const {
  if (const std::string* s = std::get_if<std::string>(&v_)) return *s;
  throw typeError("string");
}

size_t Json::size() const {
  if (const Array* a = std::get_if<Array>(&v_)) return a->size();
  if (const Object* o = std::get_if<Object>(&v_)) return o->size();
  return is_null() ? 0 : 1;
}

// The pointer leads into the object's own vector, so adding members may leave it dangling. The
// search is linear and stops at the first match.
const Json* Json::find(std::string_view key) const {
  const Object* o = std::get_if<Object>(&v_);
  if (!o) return nullptr;
  for (const auto& [name, value] : *o)
    if (name == key) return &value;
  return nullptr;
}

// Unlike find(), it throws when this is no object, so a null result here can only mean a missing
// member. `op` is the operation named in the message.
const Json* Json::memberOf(const char* op, std::string_view key) const {
  if (!is_object()) throw JsonTypeError(std::string("cannot use ") + op + " with " + type_name());
  return find(key);
}

const Json& Json::operator[](std::string_view key) const {
  if (const Json* v = memberOf("operator[] with a name", key)) return *v;
  throw JsonTypeError("no member \"" + std::string(key) + "\"");
}

Json& Json::operator[](std::string_view key) {
  if (is_null()) v_ = Object{};
  Object* o = std::get_if<Object>(&v_);
  if (!o) throw JsonTypeError(std::string("cannot use operator[] with a name with ") + type_name());
  for (auto& [name, value] : *o)
    if (name == key) return value;
  // Adding a member may move the others in memory, so references from earlier calls must not be
  // used after it.
  return o->emplace_back(std::string(key), Json()).second;
}

const Json& Json::operator[](size_t i) const {
  const Array* a = std::get_if<Array>(&v_);
  if (!a) throw JsonTypeError(std::string("cannot use operator[] with a number with ") + type_name());
  if (i >= a->size()) throw JsonTypeError("array index " + std::to_string(i) + " is out of range");
  return (*a)[i];
}

Json& Json::operator[](size_t i) {
  if (is_null()) v_ = Array{};
  Array* a = std::get_if<Array>(&v_);
  if (!a) throw JsonTypeError(std::string("cannot use operator[] with a number with ") + type_name());
  // Writing past the end grows the array, filling the gap with nulls: index 2 on a null value
  // gives three nulls and returns the last. The const overload throws instead.
  if (i >= a->size()) a->resize(i + 1);
  return (*a)[i];
}

const Json::Object& Json::items() const {
  if (const Object* o = std::get_if<Object>(&v_)) return *o;
  throw JsonTypeError(std::string("cannot use items() with ") + type_name());
}

const Json* Json::begin() const {
  if (const Array* a = std::get_if<Array>(&v_)) return a->data();
  if (is_null()) return &kNull;
  // Objects are refused here; their members are reached through items().
  throw JsonTypeError(std::string("cannot iterate over ") + type_name());
}

const Json* Json::end() const {
  if (const Array* a = std::get_if<Array>(&v_)) return a->data() + a->size();
  if (is_null()) return &kNull;
  throw JsonTypeError(std::string("cannot iterate over ") + type_name());
}

// `v` is a separate value made before the array grows, so an element of this same array can be
// passed.
void Json::push_back(Json v) {
  if (is_null()) v_ = Array{};
  Array* a = std::get_if<Array>(&v_);
  if (!a) throw JsonTypeError(std::string("cannot use push_back() with ") + type_name());
  a->push_back(std::move(v));
}

std::string Json::dump(int indent, char indentChar, bool ensureAscii, error_handler_t handler) const {
  if (ensureAscii) throw JsonTypeError("dump() writes UTF-8 only");
  std::string out;
  // With the strict handler an ill-formed string or member name anywhere in the tree throws, and
  // the text built so far is dropped.
  write(out, indent, indentChar, handler == error_handler_t::replace, 0);
  return out;
}

// Appends this value to out, recursing with level + 1. Only lines that write() itself starts are
// indented, so the caller places the first one.
void Json::write(std::string& out, int indent, char indentChar, bool replace, int level) const {
  switch (v_.index()) {
    case 0: out += "null"; return;
    case 1: out += std::get<1>(v_) ? "true" : "false"; return;
    case 2: out += std::to_string(std::get<2>(v_)); return;
    case 3: out += std::to_string(std::get<3>(v_)); return;
    case 4: out += json_number::text(std::get<4>(v_)); return;
    case 5: writeEscaped(out, std::get<5>(v_), replace); return;
    case 6: {
      const Array& a = std::get<6>(v_);
      out += '[';
      for (size_t i = 0; i < a.size(); ++i) {
        if (i > 0) out += ',';
        // Indent 0 still breaks lines, only without padding; a negative indent breaks none.
        if (indent >= 0) newline(out, indent, indentChar, level + 1);
        a[i].write(out, indent, indentChar, replace, level + 1);
      }
      // Puts the closing bracket on its own line at the container's level. Empty arrays are left
      // as [] whatever the indent.
      if (indent >= 0 && !a.empty()) newline(out, indent, indentChar, level);
      out += ']';
      return;
    }
    default: {
      const Object& o = std::get<7>(v_);
      out += '{';
      for (size_t i = 0; i < o.size(); ++i) {
        if (i > 0) out += ',';
        if (indent >= 0) newline(out, indent, indentChar, level + 1);
        writeEscaped(out, o[i].first, replace);
        out += indent >= 0 ? ": " : ":";
        o[i].second.write(out, indent, indentChar, replace, level + 1);
      }
      if (indent >= 0 && !o.empty()) newline(out, indent, indentChar, level);
      out += '}';
    }
  }
}

bool operator==(const Json& a, const Json& b) {
  // Numbers need their own case because comparing variants gives unequal whenever the alternatives
  // differ. Json(5) holds a signed 5 and parsing "5" an unsigned one, yet they must match.
  if (a.is_number() && b.is_number()) {
    if (a.is_number_float() || b.is_number_float()) return a.get<double>() == b.get<double>();
    if (a.is_number_unsigned() == b.is_number_unsigned()) return a.v_ == b.v_;
    // One signed, one unsigned: equal only when the signed one is not negative.
    const int64_t s = a.is_number_unsigned() ? std::get<int64_t>(b.v_) : std::get<int64_t>(a.v_);
    const uint64_t u = a.is_number_unsigned() ? std::get<uint64_t>(a.v_) : std::get<uint64_t>(b.v_);
    // The sign is tested first, as casting -1 to unsigned would make it equal to UINT64_MAX.
    return s >= 0 && static_cast<uint64_t>(s) == u;
  }
  // Arrays and objects compare their elements through this same operator, so the number rules hold
  // at every depth.
  return a.v_ == b.v_;
}

}  // namespace eng
