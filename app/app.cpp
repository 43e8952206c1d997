#include "app/app.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "app/comfort/comfort_settings.h"
#include "app/prefs_file.h"
#include "app/scripts.h"
#include "app/state/state.h"
#include "app/translation/credits.h"
#include "content/error.h"
#include "content/formats.h"
#include "content/hymnal.h"
#include "content/library.h"
#include "content/location.h"
#include "content/text.h"
#include "engine/platform/paths.h"

namespace app {

namespace {

std::string envOr(const char* name, std::string fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::move(fallback);
}

eng::Json readJson(const std::string& p) {
  // Read whole, with the content files' own reader (no stream library in
  // the web build), then parsed through a view, so one parser is compiled.
  std::string text;
  try {
    text = content::text::readFile(p);
  } catch (const content::ContentError& e) {
    throw StartupError(std::string(e.what()) + " (a page design)");
  }
  try {
    return eng::Json::parse(std::string_view(text));
  } catch (const std::exception& e) {
    throw StartupError(p + ": " + e.what());
  }
}

void putSiblings(const std::string& dir, const content::Book& danielBook, const content::Book& ecclesiastes,
                 Texts& texts) {
  texts.ecclesiastes = content::buildEcclesiastesArrays(ecclesiastes);
  content::DanielEntries daniel = content::loadDanielEntries(danielBook, content::hymnalPath(dir));
  texts.daniel = std::move(daniel.entries);
  texts.hymnalError = daniel.hymnalError.value_or("");
}

// One translation's texts and its search index. With `later` set, only
// Joshua is read now; the sibling books when first needed, and what is
// wrong with the hymnal then goes to `later`.
// With joshuaAtHand set, Joshua too is left for later: read when a page
// that reads it first opens, once the host has it (asking it sooner would
// fetch it before the first frame).
Edition loadEdition(const std::string& dir, const std::string& version, bool indexNow,
                    const std::function<void(const std::string&)>& later = {},
                    const std::function<bool(const std::string&)>& atHand = {},
                    const std::function<bool(const std::string&)>& joshuaAtHand = {}) {
  Texts texts;
  texts.credit = std::string(content::translationName(version));
  texts.creditLine = creditLine(version, texts.credit);
  if (later) {
    texts.readSiblings = [dir, version, later](Texts& t) {
      putSiblings(dir, content::loadBook(dir, version, content::kDaniel),
                  content::loadBook(dir, version, content::kEcclesiastes), t);
      if (!t.hymnalError.empty()) later(t.hymnalError);
    };
    if (atHand) texts.siblingsAtHand = [atHand, version] { return atHand(version); };
    if (joshuaAtHand)
      return Edition(
          version, std::move(texts), [dir, version] { return content::loadBook(dir, version, content::kJoshua); },
          [joshuaAtHand, version] { return joshuaAtHand(version); });
    content::Book joshua = content::loadBook(dir, version, content::kJoshua);
    texts.joshua = content::buildJoshuaChapters(joshua);
    return Edition(version, std::move(texts), std::move(joshua), indexNow);
  }
  content::Library lib = content::loadLibrary(dir, version);
  texts.joshua = content::buildJoshuaChapters(lib.joshua);
  putSiblings(dir, lib.daniel, lib.ecclesiastes, texts);
  return Edition(version, std::move(texts), std::move(lib.joshua), indexNow);
}

}  // namespace

App::App(AppOptions options) : App(std::move(options), Staged{}) {
  while (loadNext()) {}
}

App::App(AppOptions options, Staged) : options_(std::move(options)) {}

bool App::loadNext() {
  switch (loaded_) {
    case Stage::None: loadTexts(); break;
    case Stage::Texts: makeEngine(); break;
    case Stage::Engine: loadDesigns(); break;
    case Stage::Designs: return false;
  }
  loaded_ = static_cast<Stage>(static_cast<int>(loaded_) + 1);
  return loaded_ != Stage::Designs;
}

std::string_view App::nextStage() const {
  switch (loaded_) {
    case Stage::None: return "texts";
    case Stage::Texts: return "engine";
    case Stage::Engine: return "designs";
    case Stage::Designs: break;
  }
  return "";
}

void App::loadTexts() {
  state::reset();
  std::string dir = content::resolveContentDir(options_.contentDir);
  prefsPath_ = options_.prefsPath.value_or(envOr("JOSUE_PREFS", defaultPrefsPath()));
  readerSettings_ = options_.settingsStorage
                        ? std::make_unique<ReaderSettings>(options_.settingsStorage())
                        : std::make_unique<ReaderSettings>(ReaderSettings::besidePrefs(prefsPath_));
  const std::string fallback(content::kDefaultVersion);
  std::string version = options_.version.value_or(readerSettings_->get(kTranslationSetting));
  translations_ = std::make_unique<Translations>(texts_, *readerSettings_);
  const bool indexNow = !options_.indexAtFirstSearch;
  std::function<void(const std::string&)> later;
  if (options_.siblingsWhenShown) later = [this](const std::string& note) { engine_->diagnostics().write(note); };
  try {
    try {
      translations_->add(loadEdition(dir, version, indexNow, later, options_.siblingsAtHand, options_.joshuaAtHand));
    } catch (const content::ContentError& e) {
      // A stored choice whose texts went missing gives way to the default.
      if (options_.version || version == fallback) throw;
      notes_.push_back("the stored translation " + version + " cannot be loaded; using " + fallback + ":\n" + e.what());
      version = fallback;
      translations_->add(loadEdition(dir, version, indexNow, later, options_.siblingsAtHand, options_.joshuaAtHand));
    }
  } catch (const content::ContentError& e) {
    throw StartupError(std::string("cannot load the book texts from ") + dir + ":\n" + e.what());
  }
  for (const std::string_view other : content::kVersions) {
    if (other == version) continue;
    if (options_.fetchTranslation) {
      translations_->addLater(
          std::string(other),
          [dir, later, atHand = options_.siblingsAtHand, joshua = options_.joshuaAtHand](const std::string& v) {
            return loadEdition(dir, v, false, later, atHand, joshua);
          },
          options_.fetchTranslation);
      continue;
    }
    try {
      // The others' word indexes are built when each is first searched.
      translations_->add(loadEdition(dir, std::string(other), false));
    } catch (const content::ContentError& e) {
      notes_.push_back("translation " + std::string(other) + " cannot be switched to:\n" + e.what());
    }
  }
  translations_->use(version);
}

void App::makeEngine() {
  prefs_ = options_.prefsStorage ? std::make_unique<eng::Preferences>(options_.prefsStorage(), kPrefsFormat)
                                 : std::make_unique<eng::Preferences>(prefsPath_, kPrefsFormat);
  // JOSUE_FONTS names the one folder holding every face (the web's packed one).
  const char* fontDir = std::getenv("JOSUE_FONTS");
  fonts_ = std::make_unique<eng::text::Fonts>(
      fontDir && *fontDir ? std::vector<std::string>{fontDir}
                          : std::vector<std::string>{ENG_DEFAULT_FONT_DIR, JOSUE_DYSLEXIC_FONT_DIR});
  registerScripts(registry_);

  eng::Platform platform;
  platform.prefs = prefs_.get();
  platform.fonts = fonts_.get();
  platform.share = options_.share;
  platform.clipboard = options_.clipboard;
  platform.files = options_.files;
  platform.urls = options_.urls;
  platform.ads = options_.ads;
  platform.speech = options_.speech;
  eng::EngineConfig config;
  config.shuffleSeed = options_.shuffleSeed;
  engine_ = std::make_unique<eng::Engine>(platform, registry_, config);
  engine_->setPrefersDark(options_.systemDark);
  engine_->setReducedMotion(options_.reducedMotion);
  if (!prefs_->lastError().empty()) engine_->diagnostics().write(prefs_->lastError());
  if (!texts_.hymnalError.empty()) engine_->diagnostics().write(texts_.hymnalError);
  for (const std::string& problem : options_.settings.problems) engine_->diagnostics().write(problem);
  readerSettings_->reportTo([this](const std::string& line) {
    if (engine_) engine_->diagnostics().write(line);
  });
  for (const std::string& n : notes_) engine_->diagnostics().write(n);
  notes_.clear();
  engine_->provide<Texts>(&texts_);
  engine_->provide<Translations>(translations_.get());
  engine_->provide<ReaderSettings>(readerSettings_.get());
  // The reader's look and the places kept, before the first page draws.
  comfort::loadLook(*engine_);
  engine_->provide<Settings>(&options_.settings);
  notices_.show = options_.notice;
  engine_->provide<Notices>(&notices_);
  offline_.copy = options_.offline;
  engine_->provide<OfflineTexts>(&offline_);
  fontsLater_.offers = options_.offersFont;
  fontsLater_.fetch = options_.fetchFont;
  engine_->provide<comfort::FontsLater>(&fontsLater_);
  store_ = options_.annotationStore ? options_.annotationStore(prefsPath_) : nullptr;
  if (!store_) store_ = std::make_unique<eng::MemoryAnnotationStore>();
  annotations_ = std::make_unique<Annotations>(*store_, options_.clock);
  annotations_->connect([this](std::function<void()> fn) { engine_->post(std::move(fn)); },
                        [this](const std::string& m) { notices_(m); },
                        [this](const std::string& line) { engine_->diagnostics().write(line); });
  // Read once the first frame is out: a task posted from a posted task runs
  // a frame later. No page reads the annotations before its second frame
  // (the reader marks its rows once they are built), so the read does not
  // hold up the first one, and at a phone's frame rate it is in long before
  // it is needed.
  annotations_->loadLater([this](std::function<void()> read) {
    engine_->post([this, read = std::move(read)]() mutable { engine_->post(std::move(read)); });
  });
  engine_->provide<Annotations>(annotations_.get());
  // Pages whose design, book or face the host brings after the start wait for them.
  if (options_.designAtHand || options_.joshuaAtHand || options_.facesAtHand)
    engine_->setPageGate([this](const std::string& page) { return pageAtHand(page); });
  // A keyboard's arrows step chapters as the arrow buttons do, on every
  // reader page that has them.
  engine_->bindKey(eng::Key::Left, "Buttonleft");
  engine_->bindKey(eng::Key::Right, "Buttonright");
}

void App::loadDesigns() {
  const std::string pages = options_.pagesDir.value_or(envOr("JOSUE_PAGES", JOSUE_PAGES_DIR));
  try {
    const std::string assets = eng::paths::join(pages, "assets.json");
    engine_->assets().load(readJson(assets), assets);
    engine_->assets().loadFaces(*fonts_, options_.faceLater);
    comfort::keepFontAtHand(*engine_);
    std::vector<std::string> names;
    if (std::string error; !eng::paths::list(pages, names, error))
      throw StartupError("cannot read the page designs: " + error);
    for (const std::string& name : names) {
      if (eng::paths::extension(name) != ".json" || name == "assets.json") continue;
      const std::string path = eng::paths::join(pages, name);
      if (options_.designsWhenShown) {
        engine_->addPageLater(
            std::string(eng::paths::stem(name)), [path] { return readJson(path); }, path);
        continue;
      }
      engine_->addPage(readJson(path), path);
    }
    for (const std::string& name : options_.designsLater) {
      if (engine_->hasPage(name)) continue;
      const std::string path = eng::paths::join(pages, name + ".json");
      engine_->addPageLater(
          name, [path] { return readJson(path); }, path);
    }
  } catch (const StartupError&) {
    throw;
  } catch (const std::exception& e) {
    throw StartupError(e.what());
  }
}

App::~App() = default;

bool App::readsJoshua(std::string_view page) { return page != kFirstPage && page != "daniel" && page != "eclesiastes"; }

bool App::pageAtHand(const std::string& page) {
  const auto& later = options_.designsLater;
  if (options_.designAtHand && std::find(later.begin(), later.end(), page) != later.end() &&
      !options_.designAtHand(page))
    return false;
  if (page != kFirstPage && options_.facesAtHand && !options_.facesAtHand()) return false;
  if (!readsJoshua(page)) return true;
  std::string problem;
  if (translations_->joshuaReady(&problem)) return true;
  if (!problem.empty()) {
    // Come but unreadable: the page is not opened on an empty book.
    engine_->diagnostics().write(problem);
    engine_->giveUpWaitingPage();
    notices_(kJoshuaUnreadable);
  }
  return false;
}

void App::fontArrived(const std::string& family, const std::string& problem) {
  comfort::fontArrived(*engine_, family, problem);
}

void App::start(const std::string& page) {
  if (!engine_->hasPage(page)) throw StartupError("no page named \"" + page + "\"");
  try {
    // A host brings what a start on such a page reads before it; if that
    // failed, the first page opens and the page waits for it as any other.
    if (!pageAtHand(page)) {
      engine_->startOn(kFirstPage);
      engine_->loadPage(page);
      return;
    }
    engine_->startOn(page);
  } catch (const std::exception& e) {
    throw StartupError(e.what());
  }
}

}  // namespace app
