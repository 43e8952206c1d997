#pragma once
// The translations loaded at start-up and the one in use. Switching copies
// the chosen one's texts into the Texts the scripts read, so every page that
// builds from them afterwards (the reader, its siblings, the home credit)
// shows it, and remembers the choice in the app's settings file.
#include <memory>
#include <string>
#include <vector>

#include "app/state/texts.h"
#include "app/translation/choice_file.h"
#include "content/search/book_index.h"

namespace app {

struct Edition {
  std::string version;  // "BLIVRE", "TB"
  Texts texts;
  content::search::BookIndex joshua;  // built once, when the content loads
};

class Translations {
 public:
  // `shown` is the Texts service the scripts read; it must outlive this.
  Translations(Texts& shown, ChoiceFile choice) : shown_(shown), choice_(std::move(choice)) {}

  void add(Edition e) { editions_.push_back(std::make_unique<Edition>(std::move(e))); }
  // Puts a loaded translation in use (without remembering it).
  void use(const std::string& version);

  const Edition& current() const { return *editions_.at(current_); }
  bool canSwitch() const { return editions_.size() > 1; }
  // Takes the next loaded translation into use and stores the choice;
  // returns why the choice could not be stored, if it could not.
  std::optional<std::string> switchToNext();

  const ChoiceFile& choiceFile() const { return choice_; }

 private:
  Texts& shown_;
  ChoiceFile choice_;
  std::vector<std::unique_ptr<Edition>> editions_;
  size_t current_ = 0;
};

}  // namespace app
