/*
 * Stores one chosen translation as a small JSON object and reads it back, from a file at path_ or
 * through storage_ when that is set. Both routes of read() end in parse(), which accepts a known
 * version and otherwise fills problem. Failures to read or write come back as text that starts
 * with the path, leaving the caller to report them.
 */
#include "app/translation/choice_file.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "content/book.h"

namespace app {

namespace fs = std::filesystem;

// A bare file name has an empty parent, so the result is then plain settings.json, relative to the
// working directory.
fs::path ChoiceFile::besidePrefs(const fs::path& prefsFile) { return prefsFile.parent_path() / kFileName; }

ChoiceFile::Stored ChoiceFile::read() const {
  Stored s;
  if (storage_) {
    std::string error;
    const std::optional<std::string> text = storage_->read(error);
    if (!error.empty()) s.problem = path_.string() + ": cannot be read: " + error;
    // No text and no error means nothing is stored, which leaves problem empty.
    if (!text || !error.empty()) return s;
    // A damaged value would come back at every start: it is kept aside, as
    // the preferences' storage keeps a damaged store.
    s = parse(*text);
    if (!s.problem.empty())
      if (const std::string kept = storage_->keepAside(); !kept.empty()) s.problem += " (kept as " + kept + ")";
    return s;
  }
  std::error_code ec;
  if (!fs::exists(path_, ec)) return s;
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream bytes;
  // Inserting zero characters sets the stream's failbit, so an empty file is reported here too and
  // does not reach parse().
  if (!in || !(bytes << in.rdbuf())) {
    s.problem = path_.string() + ": cannot be read";
    return s;
  }
  return parse(bytes.str());
}

ChoiceFile::Stored ChoiceFile::parse(const std::string& text) const {
  Stored s;
  const std::string where = path_.string() + ": ";
  // With false as the last argument a syntax error gives a discarded value instead of an
  // exception.
  const auto j = nlohmann::ordered_json::parse(std::string_view(text), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    s.problem = where + "not a JSON object";
    return s;
  }
  const auto it = j.find("translation");
  if (it == j.end() || !it->is_string()) {
    s.problem = where + "no translation named";
    return s;
  }
  const std::string v = it->get<std::string>();
  if (!content::isKnownVersion(v)) {
    s.problem = where + "unknown translation \"" + v + "\"";
    return s;
  }
  s.translation = v;
  return s;
}

std::optional<std::string> ChoiceFile::write(const std::string& translation) const {
  const std::string text = nlohmann::ordered_json{{"translation", translation}}.dump() + "\n";
  if (storage_) {
    std::string error;
    if (storage_->write(text, error)) return std::nullopt;
    return path_.string() + ": cannot be written: " + error;
  }
  std::error_code ec;
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  fs::path tmp = path_;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed while the state can still be tested; an error in the destructor's own flush would go
    // unnoticed.
    out.flush();
    if (!out) {
      fs::remove(tmp, ec);
      return path_.string() + ": cannot be written";
    }
  }
  fs::rename(tmp, path_, ec);
  if (ec) {
    // Taken first, because remove() overwrites ec.
    const std::string why = ec.message();
    fs::remove(tmp, ec);
    return path_.string() + ": cannot be written: " + why;
  }
  return std::nullopt;
}

}  // namespace app
