#pragma once
// A small JSON document kept in one storage (a file, or a host's own), read
// and refused whole: the preferences and the app's settings both go through
// it, so both meet damage the same way.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/json.h"
#include "engine/platform/prefs.h"

namespace eng {

class StoredDocument {
 public:
  using Json = eng::Json;
  // What is wrong with a well-formed document beyond its JSON, "" when
  // nothing is.
  using Check = std::function<std::string(const Json& doc)>;

  struct Loaded {
    std::optional<Json> doc;  // a sound document, when one is stored
    std::string unreadable;   // why the storage could not be read
    std::string damage;       // what is wrong with the stored text
    std::string keptAs;       // where the damaged text went ("" if it stayed)
    // "" when nothing went wrong, else "<name>: cannot read <what>: ..." or
    // "<name>: damaged <what>: ...; kept as ..." (or "left in place").
    std::string message(const std::string& name, const std::string& what) const;
  };

  explicit StoredDocument(std::unique_ptr<PrefsStorage> storage) : storage_(std::move(storage)) {}

  // Reads the stored text. A text that is empty, over SmallFile::kMaxSize,
  // holds a NUL, is not one JSON value with nothing after it, or fails
  // `check` is damaged: it is kept aside.
  Loaded load(const Check& check = {});
  // Replaces the stored text; "" or why not. A damaged text that could not
  // be kept aside at load is tried again first and never overwritten.
  std::string save(const std::string& text);

  std::string name() const { return storage_->name(); }
  PrefsStorage& storage() { return *storage_; }

 private:
  std::unique_ptr<PrefsStorage> storage_;
  bool damagedInPlace_ = false;
};

// What is wrong with a stored JSON text ("" when nothing), doc filled when
// it is sound.
std::string parseStoredText(const std::string& text, Json& doc);

}  // namespace eng
