#pragma once
// The JSON value every part of the app reads and writes (page designs, the
// preferences and settings, book texts, annotation exports, the web host's
// messages). Members keep the order they were given or read in, so a file
// written is written the same way each time. The operations keep the names
// their callers have always used (is_object, get<T>, items, dump, ...).
//
// Reading is strict JSON (RFC 8259): well-formed UTF-8 only, nothing after
// the one value but white space; a UTF-8 byte order mark before it is
// skipped. Numbers are read exactly: a whole number as a 64-bit integer
// (unsigned when not negative) when it fits, anything else as the double
// nearest to it; one beyond a double's range is refused. Writing gives the
// shortest text that reads back as the same double.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value of the wrong type asked for, or text that is not UTF-8 written in
// strict mode.
class JsonTypeError : public JsonError {
 public:
  using JsonError::JsonError;
};

class JsonParseError : public JsonError {
 public:
  enum class Kind {
    Syntax,          // not JSON (or not UTF-8)
    NumberOverflow,  // a number beyond a double's range
    TooDeep,         // more containers open than the reader allows
    DuplicateKey,    // a member name given twice in one object
    TooMany,         // more values than the reader allows
  };
  JsonParseError(Kind k, const std::string& what, size_t at, std::string name)
      : JsonError(what), kind(k), byte(at), key(std::move(name)) {}
  Kind kind;
  // 1-based position of the byte the fault was seen at; the text's size + 1
  // when the text ended too soon.
  size_t byte;
  std::string key;  // the repeated name, for DuplicateKey
};

struct JsonLimits {
  // The most containers open around a member or element (the top-level
  // container counts one). Deeper text is refused as it is read.
  int maxDepth = 512;
  // A member name given twice is refused; otherwise the last value counts,
  // at the first one's place.
  bool uniqueKeys = false;
  // The most values (containers and the values in them, the top one
  // included) a text may hold: more are refused as they are read, before
  // they take memory far beyond the text's own bytes.
  size_t maxValues = SIZE_MAX;
};

class Json {
 public:
  using Array = std::vector<Json>;
  using Object = std::vector<std::pair<std::string, Json>>;
  using exception = JsonError;
  using type_error = JsonTypeError;
  using parse_error = JsonParseError;
  // What dump() does with text that is not valid UTF-8: throw a
  // JsonTypeError, or write U+FFFD for each maximal invalid subsequence.
  enum class error_handler_t { strict, replace };

  Json() = default;
  Json(std::nullptr_t) {}
  Json(bool b) : v_(b) {}
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) Json(T n) {
    if constexpr (std::is_signed_v<T>)
      v_ = static_cast<int64_t>(n);
    else
      v_ = static_cast<uint64_t>(n);
  }
  Json(double d) : v_(d) {}
  Json(float f) : v_(static_cast<double>(f)) {}
  Json(const char* s) : v_(std::string(s)) {}
  Json(std::string s) : v_(std::move(s)) {}
  Json(std::string_view s) : v_(std::string(s)) {}
  Json(Array a) : v_(std::move(a)) {}
  Json(Object o) : v_(std::move(o)) {}
  // An object when every element is a [name, value] pair, else an array.
  Json(std::initializer_list<Json> init);

  static Json array(std::initializer_list<Json> init = {});
  static Json object() { return Json(Object{}); }

  // Throws JsonParseError.
  static Json parse(std::string_view text, const JsonLimits& limits = {});

  bool is_null() const { return v_.index() == 0; }
  bool is_boolean() const { return v_.index() == 1; }
  bool is_number_integer() const { return v_.index() == 2 || v_.index() == 3; }
  bool is_number_unsigned() const { return v_.index() == 3; }
  bool is_number_float() const { return v_.index() == 4; }
  bool is_number() const { return v_.index() >= 2 && v_.index() <= 4; }
  bool is_string() const { return v_.index() == 5; }
  bool is_array() const { return v_.index() == 6; }
  bool is_object() const { return v_.index() == 7; }
  // "null", "boolean", "number", "string", "array" or "object".
  const char* type_name() const;

  // Numbers convert to any arithmetic type (a boolean gives 0 or 1);
  // anything else throws JsonTypeError, as does a string or a boolean asked
  // of another type.
  template <class T>
  T get() const {
    if constexpr (std::is_same_v<T, bool>) {
      return boolean();
    } else if constexpr (std::is_same_v<T, std::string>) {
      return string();
    } else {
      static_assert(std::is_arithmetic_v<T>);
      switch (v_.index()) {
        case 1: return static_cast<T>(std::get<1>(v_));
        case 2: return static_cast<T>(std::get<2>(v_));
        case 3: return static_cast<T>(std::get<3>(v_));
        case 4: return static_cast<T>(std::get<4>(v_));
        default: throw typeError("number");
      }
    }
  }
  template <class T>
  requires std::is_same_v<T, const std::string&>
  const std::string& get_ref() const { return string(); }

  // Arrays and objects count their elements, null 0, anything else 1.
  size_t size() const;
  bool empty() const { return size() == 0; }

  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The member's value, or nullptr (also when this is no object).
  const Json* find(std::string_view key) const;
  // The member (JsonTypeError when it is missing or this is no object).
  const Json& operator[](std::string_view key) const;
  const Json& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  const Json& at(std::string_view key) const { return (*this)[key]; }
  // The member, added as null when missing; null becomes an object first.
  Json& operator[](std::string_view key);
  Json& operator[](const char* key) { return (*this)[std::string_view(key)]; }
  // Elements of an array (JsonTypeError when out of range or no array).
  const Json& operator[](size_t i) const;
  Json& operator[](size_t i);
  const Json& operator[](int i) const { return (*this)[static_cast<size_t>(i)]; }
  Json& operator[](int i) { return (*this)[static_cast<size_t>(i)]; }

  // The member converted as get<T>() does, or fallback when it is missing;
  // JsonTypeError when this is no object.
  template <class T>
  T value(std::string_view key, const T& fallback) const {
    const Json* v = memberOf("value()", key);
    return v ? v->get<T>() : fallback;
  }
  std::string value(std::string_view key, const char* fallback) const { return value(key, std::string(fallback)); }

  // The members of an object in order, as (name, value) pairs
  // (JsonTypeError for anything else).
  const Object& items() const;
  // The elements of an array; null is empty; anything else throws.
  const Json* begin() const;
  const Json* end() const;

  // Adds to an array (null becomes one first).
  void push_back(Json v);

  // indent < 0: one line with no spaces; otherwise a line per member or
  // element, indented by `indent` indentChars a level. Text is written as
  // UTF-8 with only '"', '\\' and control characters escaped.
  std::string dump(int indent = -1, char indentChar = ' ', bool ensureAscii = false,
                   error_handler_t handler = error_handler_t::strict) const;

  // Numbers equal by value whatever their kind; objects equal member by
  // member in order.
  friend bool operator==(const Json& a, const Json& b);

 private:
  const bool& boolean() const;
  const std::string& string() const;
  const Json* memberOf(const char* op, std::string_view key) const;
  JsonTypeError typeError(const char* wanted) const;
  void write(std::string& out, int indent, char indentChar, bool replace, int level) const;

  friend class JsonReader;
  std::variant<std::nullptr_t, bool, int64_t, uint64_t, double, std::string, Array, Object> v_;
};

}  // namespace eng
