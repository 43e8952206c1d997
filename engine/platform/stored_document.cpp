#include "engine/platform/stored_document.h"

#include <string_view>

#include "engine/platform/small_file.h"

namespace eng {
std::string parseStoredText(const std::string& text, Json& doc) {
  if (text.empty()) return "file is empty";
  if (text.size() > SmallFile::kMaxSize)
    return "file is over " + std::to_string(SmallFile::kMaxSize) + " bytes, too large";
  // The JSON reader would stop at a NUL and ignore the rest of the text.
  if (const auto nul = text.find('\0'); nul != std::string::npos) return "NUL byte at byte " + std::to_string(nul);
  try {
    doc = Json::parse(text);  // anything after the one value is refused
    return "";
  } catch (const JsonParseError& e) {
    return "not valid JSON (byte " + std::to_string(e.byte) + ": " + e.what() + ")";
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
