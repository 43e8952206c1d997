#include "engine/platform/stored_document.h"

#include <string_view>

#include "engine/platform/small_file.h"

namespace eng {
namespace {

// what() is "[json.exception.parse_error.101] parse error at line..";
// the bracketed tag means nothing to a reader of the log.
std::string withoutTag(std::string what) {
  if (const auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
  return what;
}

}  // namespace

std::string parseStoredText(const std::string& text, nlohmann::ordered_json& doc) {
  if (text.empty()) return "file is empty";
  if (text.size() > SmallFile::kMaxSize)
    return "file is over " + std::to_string(SmallFile::kMaxSize) + " bytes, too large";
  // The JSON reader would stop at a NUL and ignore the rest of the text.
  if (const auto nul = text.find('\0'); nul != std::string::npos) return "NUL byte at byte " + std::to_string(nul);
  try {
    // Read through a view, as every JSON text is, so one parser is compiled;
    // anything after the one value is refused.
    doc = nlohmann::ordered_json::parse(std::string_view(text));
    return "";
  } catch (const nlohmann::ordered_json::parse_error& e) {
    return "not valid JSON (byte " + std::to_string(e.byte) + ": " + withoutTag(e.what()) + ")";
  } catch (const nlohmann::ordered_json::exception& e) {  // a number beyond double, and the like
    return "not valid JSON (" + withoutTag(e.what()) + ")";
  }
}

std::string StoredDocument::Loaded::message(const std::string& name, const std::string& what) const {
  if (!unreadable.empty()) return name + ": cannot read " + what + ": " + unreadable;
  if (damage.empty()) return "";
  return name + ": damaged " + what + ": " + damage + "; " +
         (keptAs.empty() ? "could not move it aside, left in place" : "kept as " + keptAs);
}

StoredDocument::Loaded StoredDocument::load(const Check& check) {
  Loaded out;
  const std::optional<std::string> text = storage_->read(out.unreadable);
  if (!out.unreadable.empty() || !text) return out;
  Json doc;
  out.damage = parseStoredText(*text, doc);
  if (out.damage.empty() && check) out.damage = check(doc);
  if (out.damage.empty()) {
    out.doc = std::move(doc);
    return out;
  }
  // A damaged text would come back at every start: it is kept aside.
  out.keptAs = storage_->keepAside();
  damagedInPlace_ = out.keptAs.empty();
  return out;
}

std::string StoredDocument::save(const std::string& text) {
  if (damagedInPlace_) {
    if (storage_->keepAside().empty()) return "the damaged file could not be moved aside";
    damagedInPlace_ = false;
  }
  std::string error;
  if (storage_->write(text, error)) return "";
  return error.empty() ? "cannot be written" : error;
}

}  // namespace eng
