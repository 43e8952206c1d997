/*
 * Keeps an ordered list of translation slots and copies the texts of the one in use into shown_. A
 * slot begins loaded or with a loader; switchTo() and prepare() both load it on demand, but when
 * its texts must be fetched first they note the version in waiting_ or wanted_, and arrived()
 * finishes the work. A slot whose loading fails is erased, which shifts the indexes after it.
 * Joshua can come later than the rest of an edition and is then copied into shown_ separately.
 */
#include "app/translation/translations.h"

#include <algorithm>
#include <stdexcept>

#include "content/error.h"
#include "content/formats.h"

namespace app {

const SettingKey<std::string> kTranslationSetting{
    "translation", std::string(content::kDefaultVersion), [](const SettingJson& stored) -> std::optional<std::string> {
      // is_string() is tested first because get<std::string>() throws on any other type.
      if (!stored.is_string() || !content::isKnownVersion(stored.get<std::string>())) return std::nullopt;
      return stored.get<std::string>();
    }};

Edition::Edition(std::string v, Texts t, content::Book joshua, bool indexNow)
    : version(std::move(v)), texts(std::move(t)), book_(std::move(joshua)) {
  // The parameter joshua hides the method of the same name, hence this->.
  if (indexNow) this->joshua();
}

Edition::Edition(std::string v, Texts t, std::function<content::Book()> read, std::function<bool()> atHand)
    : version(std::move(v)), texts(std::move(t)), readJoshua_(std::move(read)), joshuaAtHand_(std::move(atHand)) {}

void Edition::readJoshua() {
  if (!readJoshua_) return;
  content::Book book = readJoshua_();
  texts.joshua = content::buildJoshuaChapters(book);
  // joshua() may already have built the index from its own read; the book is then not needed
  // again.
  if (!index_) book_ = std::move(book);
  // Cleared last: if reading or building throws, the reader is still set and the next call tries
  // again.
  readJoshua_ = nullptr;
}

const content::search::BookIndex& Edition::joshua() const {
  // Reached only once Joshua is in (the pages that search wait for it),
  // but an index of Joshua left unread is still Joshua's.
  if (!index_ && !book_ && readJoshua_) book_.emplace(readJoshua_());
  if (!index_) {
    index_.emplace(*book_);
    book_.reset();
  }
  return *index_;
}

void Translations::add(Edition e) {
  Slot s;
  s.version = e.version;
  // Held by pointer, so an Edition handed out by prepare() or current() stays where it is when
  // slots_ grows or loses another slot.
  s.edition = std::make_unique<Edition>(std::move(e));
  slots_.push_back(std::move(s));
}

void Translations::addLater(const std::string& version, Loader load, Fetcher fetch) {
  slots_.push_back({version, nullptr, std::move(load), std::move(fetch)});
}

void Translations::use(const std::string& version) {
  for (size_t k = 0; k < slots_.size(); ++k) {
    if (slots_[k].version != version || !slots_[k].edition) continue;
    current_ = k;
    // A copy, so a later change to the edition's texts must be made in shown_ as well, as
    // prepare() and joshuaReady() do for Joshua.
    shown_ = slots_[k].edition->texts;
    return;
  }
  throw std::invalid_argument("translation not loaded: " + version);
}

std::optional<std::string> Translations::useAndStore(size_t k) {
  use(slots_[k].version);
  if (auto problem = settings_.set(kTranslationSetting, current().version))
    return "translation choice not saved: " + *problem;
  return std::nullopt;
}

std::optional<std::string> Translations::load(size_t k) {
  if (slots_[k].edition) return std::nullopt;
  try {
    slots_[k].edition = std::make_unique<Edition>(slots_[k].load(slots_[k].version));
  } catch (const content::ContentError& e) {
    // Built before the erase, which destroys the version it names.
    const std::string why = "translation " + slots_[k].version + " cannot be switched to:\n" + e.what();
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(k));
    // Slots after k move down one: with current_ 2 and slot 1 erased, the translation in use is
    // now at 1.
    if (k < current_) --current_;
    return why;
  }
  return std::nullopt;
}

std::optional<std::string> Translations::loadAndSwitch(size_t k) {
  if (auto problem = load(k)) return problem;
  return useAndStore(k);
}

const Edition* Translations::prepare(const std::string& version, std::string* problem) {
  for (size_t k = 0; k < slots_.size(); ++k) {
    Slot& s = slots_[k];
    if (s.version != version) continue;
    if (s.edition) {
      // Joshua of the packed translation may come after the start.
      if (!s.edition->hasJoshua() && s.edition->joshuaAtHand()) try {
          s.edition->readJoshua();
          if (k == current_) shown_.joshua = s.edition->texts.joshua;
        } catch (const content::ContentError& e) {
          // The edition is still returned below, with its other texts but without Joshua.
          if (problem) *problem = e.what();
        }
      return s.edition.get();
    }
    if (fetching(version)) return nullptr;
    if (s.fetch && !s.fetch(version)) {
      wanted_.push_back(version);  // loaded when the host says they arrived
      return nullptr;
    }
    if (auto why = load(k)) {
      if (problem) *problem = *why;
      return nullptr;
    }
    return slots_[k].edition.get();
  }
  return nullptr;
}

bool Translations::fetching(const std::string& version) const {
  return std::find(wanted_.begin(), wanted_.end(), version) != wanted_.end() || waiting_ == version;
}

bool Translations::joshuaReady(std::string* problem) {
  Edition& e = *slots_.at(current_).edition;
  if (e.hasJoshua()) return true;
  if (!e.joshuaAtHand()) return false;
  try {
    e.readJoshua();
  } catch (const content::ContentError& err) {
    if (problem) *problem = "Joshua of " + e.version + " cannot be read:\n" + err.what();
    return false;
  }
  shown_.joshua = e.texts.joshua;
  return true;
}

bool Translations::has(const std::string& version) const {
  for (const Slot& s : slots_)
    if (s.version == version) return true;
  return false;
}

std::optional<std::string> Translations::switchToSlot(size_t k) {
  Slot& s = slots_[k];
  if (!s.edition && s.fetch && !s.fetch(s.version)) {
    waiting_ = s.version;  // the host calls arrived() when the texts are in place
    return std::nullopt;
  }
  // Drops an earlier wait: if TB is being fetched and a loaded translation is chosen, TB's arrival
  // no longer switches to it.
  waiting_.reset();
  return loadAndSwitch(k);
}

std::optional<std::string> Translations::switchTo(const std::string& version) {
  for (size_t k = 0; k < slots_.size(); ++k)
    if (slots_[k].version == version) return switchToSlot(k);
  return std::nullopt;
}

std::optional<std::string> Translations::switchToNext() {
  if (!canSwitch()) return std::nullopt;
  // Wraps round: from slot 2 of three, (2 + 1) % 3 gives slot 0.
  return switchToSlot((current_ + 1) % slots_.size());
}

std::optional<std::string> Translations::arrived(const std::string& version, const std::string& fetchProblem) {
  const auto wanted = std::find(wanted_.begin(), wanted_.end(), version);
  const bool forUse = wanted != wanted_.end();
  if (forUse) wanted_.erase(wanted);
  if (waiting_ != version && !forUse) return std::nullopt;
  // Read before the reset, since it decides between switching and merely loading for prepare().
  const bool forSwitch = waiting_ == version;
  waiting_.reset();
  if (!fetchProblem.empty()) return "translation " + version + " cannot be fetched: " + fetchProblem;
  for (size_t k = 0; k < slots_.size(); ++k) {
    if (slots_[k].version != version) continue;
    return forSwitch ? loadAndSwitch(k) : load(k);
  }
  return std::nullopt;
}

}  // namespace app
