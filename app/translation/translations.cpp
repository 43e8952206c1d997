#include "app/translation/translations.h"

#include <stdexcept>

#include "content/error.h"

namespace app {

const SettingKey<std::string> kTranslationSetting{
    "translation", std::string(content::kDefaultVersion), [](const SettingJson& stored) -> std::optional<std::string> {
      if (!stored.is_string() || !content::isKnownVersion(stored.get<std::string>())) return std::nullopt;
      return stored.get<std::string>();
    }};

Edition::Edition(std::string v, Texts t, content::Book joshua, bool indexNow)
    : version(std::move(v)), texts(std::move(t)), book_(std::move(joshua)) {
  if (indexNow) this->joshua();
}

const content::search::BookIndex& Edition::joshua() const {
  if (!index_) {
    index_.emplace(*book_);
    book_.reset();
  }
  return *index_;
}

void Translations::add(Edition e) {
  Slot s;
  s.version = e.version;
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

std::optional<std::string> Translations::loadAndSwitch(size_t k) {
  if (!slots_[k].edition) {
    try {
      slots_[k].edition = std::make_unique<Edition>(slots_[k].load(slots_[k].version));
    } catch (const content::ContentError& e) {
      const std::string why = "translation " + slots_[k].version + " cannot be switched to:\n" + e.what();
      slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(k));
      if (k < current_) --current_;
      return why;
    }
  }
  return useAndStore(k);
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
  return switchToSlot((current_ + 1) % slots_.size());
}

std::optional<std::string> Translations::arrived(const std::string& version, const std::string& fetchProblem) {
  if (waiting_ != version) return std::nullopt;
  waiting_.reset();
  if (!fetchProblem.empty()) return "translation " + version + " cannot be fetched: " + fetchProblem;
  for (size_t k = 0; k < slots_.size(); ++k)
    if (slots_[k].version == version) return loadAndSwitch(k);
  return std::nullopt;
}

}  // namespace app
