#pragma once
// The translations the reader can switch between and the one in use.
// Switching copies the chosen one's texts into the Texts the scripts read, so
// every page that builds from them afterwards (the reader, its siblings, the
// home credit) shows it, and remembers the choice in the reader's settings.
//
// A host may leave a translation unloaded at start (the web's texts of the
// other translation are fetched only when it is chosen): it is loaded when
// switched to, at once when its texts are at hand, else when the host says
// they arrived.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/reader_settings/reader_settings.h"
#include "app/state/texts.h"
#include "content/book.h"
#include "content/search/book_index.h"

namespace app {

class Edition {
 public:
  // indexNow: build Joshua's word index now (when the content loads), else
  // at the first search (a host that starts sooner without it).
  Edition(std::string version, Texts texts, content::Book joshua, bool indexNow);
  // Joshua left for later (a host that brings it after the first frame):
  // texts.joshua is empty until readJoshua(); atHand says whether the
  // host has it in place now (and, when not, starts getting it).
  Edition(std::string version, Texts texts, std::function<content::Book()> read, std::function<bool()> atHand);

  std::string version;  // "BLIVRE", "TB", "ALM1911"
  Texts texts;
  // The word index (Joshua read first, if it was left for later).
  const content::search::BookIndex& joshua() const;
  bool hasJoshua() const { return !readJoshua_; }
  bool joshuaAtHand() const { return !readJoshua_ || !joshuaAtHand_ || joshuaAtHand_(); }
  // Reads Joshua left for later into texts.joshua; throws
  // content::ContentError (and is then tried again at the next call).
  void readJoshua();

 private:
  std::function<content::Book()> readJoshua_;  // set while Joshua is left for later
  std::function<bool()> joshuaAtHand_;
  mutable std::optional<content::Book> book_;  // until the index is built
  mutable std::optional<content::search::BookIndex> index_;
};

// The translation chosen in the menu, in the reader's settings.
extern const SettingKey<std::string> kTranslationSetting;

class Translations {
 public:
  // Loads a translation's texts; throws content::ContentError.
  using Loader = std::function<Edition(const std::string& version)>;
  // Whether a translation's texts are at hand; when not, the host starts
  // getting them and calls arrived() once they are in place.
  using Fetcher = std::function<bool(const std::string& version)>;

  // `shown` is the Texts service the scripts read and `settings` where the
  // choice is kept; both must outlive this.
  Translations(Texts& shown, ReaderSettings& settings) : shown_(shown), settings_(settings) {}

  void add(Edition e);
  // A translation switched through but loaded only when chosen.
  void addLater(const std::string& version, Loader load, Fetcher fetch);
  // Puts a loaded translation in use (without remembering it).
  void use(const std::string& version);

  const Edition& current() const { return *slots_.at(current_).edition; }
  bool canSwitch() const { return slots_.size() > 1; }
  // Whether `version` can be switched to (a refused one cannot).
  bool has(const std::string& version) const;
  // Takes `version` into use and stores the choice; when its texts are
  // still being fetched, the switch waits for arrived(). Returns the
  // diagnostic to write, if something went wrong; an unknown or refused
  // version changes nothing.
  std::optional<std::string> switchTo(const std::string& version);
  // Takes the next translation into use, as switchTo does.
  std::optional<std::string> switchToNext();
  // The host has the texts of `version` in place (or, with a fetchProblem,
  // could not get them): a switch waiting for them happens now.
  std::optional<std::string> arrived(const std::string& version, const std::string& fetchProblem = "");
  // A translation's texts without taking it into use (the search of another
  // translation, parallel reading, comparing): loaded now when at hand,
  // else null while the host fetches them (arrived() loads them) and null
  // for a refused or unknown one. A failure to load it goes to `problem`.
  const Edition* prepare(const std::string& version, std::string* problem = nullptr);
  // Whether prepare() of `version` waits for the host's texts.
  bool fetching(const std::string& version) const;
  // Whether the translation in use has Joshua's text in the Texts the
  // scripts read: read now if the host has it in place; false while it is
  // on its way, or (with `problem` set) when it came and cannot be read.
  bool joshuaReady(std::string* problem = nullptr);

 private:
  struct Slot {
    std::string version;
    std::unique_ptr<Edition> edition;  // null until loaded
    Loader load;
    Fetcher fetch;
  };
  // Loads slot k and takes it into use; the diagnostic if that failed.
  std::optional<std::string> loadAndSwitch(size_t k);
  // Loads slot k if it is not; the diagnostic if that failed (the slot is
  // then gone).
  std::optional<std::string> load(size_t k);
  std::optional<std::string> useAndStore(size_t k);
  std::optional<std::string> switchToSlot(size_t k);

  Texts& shown_;
  ReaderSettings& settings_;
  std::vector<Slot> slots_;
  size_t current_ = 0;
  std::optional<std::string> waiting_;
  std::vector<std::string> wanted_;  // asked for by prepare(), being fetched
};

}  // namespace app
