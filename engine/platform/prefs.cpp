/*
 * Keeps ints and floats by key in memory, reads them once on construction and writes them back
 * only on flush(). Both constructors wrap their storage in a StoredDocument and call load(), which
 * has decode() check the JSON and fill the map. Setters change only the map. flush() has encode()
 * build the whole text before doc_ saves it. Loading and saving share error_, which a successful
 * flush() clears.
 */
#include "engine/platform/prefs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "engine/platform/float_text.h"
#include "engine/platform/small_file.h"
#include "engine/platform/stored_document.h"

namespace eng {
namespace {

using json = Json;

constexpr int kVersion = 1;

// Escapes the key as JSON, so one holding quotes or line breaks still reads as a single name in a
// message.
std::string quoted(const std::string& s) { return json(s).dump(); }

Json floatToJson(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  // The shortest float text is the readable choice, but it is read back as a
  // double and then rounded to float; keep it only if that gives f again.
  const double d = floatAsDouble(f);
  // 0.1F is thus written as 0.1, not as 0.10000000149011612, which the exact value below would
  // give.
  if (static_cast<float>(d) == f) return d;
  return static_cast<double>(f);
}

std::optional<float> floatFromJson(const json& v) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // Shortest text for FLT_MAX reads back slightly above it; only what would
  // round to infinity (from FLT_MAX plus half an ulp on) is out of range.
  constexpr double kFloatOverflow = 0x1.ffffffp+127;
  // The bound itself is refused: it lies halfway between FLT_MAX and 2^128, and that tie would
  // round up to infinity.
  if (!std::isfinite(d) || std::fabs(d) >= kFloatOverflow) return std::nullopt;
  return static_cast<float>(d);
}

std::optional<int> intFromJson(const json& v) {
  // Compared as uint64_t, so a number too big for int64_t is refused and not wrapped: 2147483647
  // passes, 2147483648 gives nullopt.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int>(i);
  }
  return std::nullopt;
}

// Checks the document and fills out; returns "" or what is wrong and where.
std::string decode(const json& doc, const std::string& format, std::map<std::string, std::variant<int, float>>& out) {
  if (!doc.is_object()) return "the top level is not a JSON object";
  const json* tag = doc.find("format");
  if (!tag || !tag->is_string() || *tag != format) return "member \"format\" is not \"" + format + "\"";
  const json* version = doc.find("version");
  if (!version || !version->is_number_integer() || *version != kVersion)
    return "member \"version\" is not " + std::to_string(kVersion);
  const json* values = doc.find("values");
  if (!values || !values->is_object()) return "member \"values\" is not an object";
  // Checked in key order, so the first fault named does not depend on how
  // the file happens to order its members.
  std::vector<std::pair<const std::string*, const json*>> members;
  members.reserve(values->size());
  for (const auto& [key, value] : values->items()) members.emplace_back(&key, &value);
  std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
  for (const auto& [keyRef, entryRef] : members) {
    const std::string& key = *keyRef;
    const json& entry = *entryRef;
    const std::string where = "values." + quoted(key);
    // With exactly one member required, {"int": 1, "float": 2} is refused here, and the order of
    // the two lookups below cannot matter.
    if (!entry.is_object() || entry.size() != 1) return where + " is not {\"int\": n} or {\"float\": x}";
    if (const json* i = entry.find("int")) {
      const auto v = intFromJson(*i);
      if (!v) return where + ".int is not a 32-bit integer";
      // Stored as soon as it passes, so a fault in a later entry leaves this one in out; load()
      // clears them.
      out[key] = *v;
    } else if (const json* f = entry.find("float")) {
      const auto v = floatFromJson(*f);
      if (!v) return where + ".float is not a float";
      out[key] = *v;
    } else {
      return where + " is not {\"int\": n} or {\"float\": x}";
    }
  }
  return "";
}

}  // namespace

// The raw pointer is taken before the file moves into doc_, which then owns it, so file_ is valid
// only while doc_ lives. path_ must be set before load(), which puts it in its messages.
Preferences::Preferences(std::string path, std::string format) : format_(std::move(format)) {
  auto file = std::make_unique<SmallFile>(std::move(path));
  file_ = file.get();
  doc_ = std::make_unique<StoredDocument>(std::move(file));
  path_ = doc_->name();
  load();
}

// The class declares doc_ before path_, so doc_ is already built when path_ asks it for the name;
// the other order would use a null pointer. file_ stays null, which makes useFileCalls() do
// nothing.
Preferences::Preferences(std::unique_ptr<PrefsStorage> storage, std::string format)
    : doc_(std::make_unique<StoredDocument>(std::move(storage))), path_(doc_->name()), format_(std::move(format)) {
  load();
}

void Preferences::useFileCalls(FileCalls& calls) {
  if (file_ != nullptr) file_->useFileCalls(calls);
}

// Defined here because the header only forward-declares StoredDocument, and unique_ptr needs the
// complete type to delete it.
Preferences::~Preferences() = default;

void Preferences::load() {
  const StoredDocument::Loaded loaded = doc_->load([this](const Json& doc) { return decode(doc, format_, values_); });
  if (loaded.doc) return;
  values_.clear();  // the whole store is refused, never half of it
  const std::string problem = loaded.message(path_, "preferences");
  if (!problem.empty()) error_ = problem + "; starting empty";
}

int Preferences::getInt(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : 0;
}

float Preferences::getFloat(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0.0F;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : 0.0F;
}

void Preferences::setInt(const std::string& key, int value) { values_[key] = value; }
void Preferences::setFloat(const std::string& key, float value) { values_[key] = value; }
bool Preferences::has(const std::string& key) const { return values_.count(key) != 0; }
void Preferences::deleteAll() { values_.clear(); }

std::optional<std::string> Preferences::encode(const std::string& failPrefix) {
  // Json keeps the members in the documented order.
  Json values = Json::object();
  // values_ is a std::map, so entries are added sorted by key, whatever order they were set in.
  for (const auto& [key, value] : values_) {
    if (const int* i = std::get_if<int>(&value))
      values[key] = {{"int", *i}};
    else
      values[key] = {{"float", floatToJson(std::get<float>(value))}};
  }
  Json doc;
  doc["format"] = format_;
  doc["version"] = kVersion;
  doc["values"] = std::move(values);
  // Setters accept any string as a key, so a bad one first shows here; flush() then returns false
  // before doc_ is asked to save.
  try {
    return doc.dump() + "\n";
  } catch (const JsonTypeError& e) {  // a key that is not valid UTF-8
    error_ = failPrefix + e.what();
    return std::nullopt;
  }
}

bool Preferences::flush() {
  const std::string failPrefix = path_ + ": cannot save preferences: ";
  const std::optional<std::string> encoded = encode(failPrefix);
  if (!encoded) return false;
  if (const std::string why = doc_->save(*encoded); !why.empty()) {
    error_ = failPrefix + why;
    return false;
  }
  error_.clear();
  return true;
}

}  // namespace eng
