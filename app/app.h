#pragma once
// One run of the app: loads its content, fonts, assets and page designs,
// and owns the engine that runs them. Hosts create one and drive its frames.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/annotations/annotations.h"
#include "app/comfort/fonts_later.h"
#include "app/notices.h"
#include "app/offline/guardartodas.h"
#include "app/settings.h"
#include "app/state/texts.h"
#include "app/translation/translations.h"
#include "engine/core/engine.h"

namespace app {

// A start-up failure the user must see (bad content, bad page design).
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AppOptions {
  std::optional<std::string> contentDir;  // else the content lookup's default
  // The system's look at the start: a dark look preferred, less motion
  // asked for (a host tells the engine of later changes).
  bool systemDark = false;
  bool reducedMotion = false;
  // The translation for this run; else the stored choice, else the default.
  std::optional<std::string> version;
  std::optional<std::string> prefsPath;  // else JOSUE_PREFS, else the XDG default
  // Storage other than a file for the preferences (the web host's); when set,
  // prefsPath is not used.
  std::function<std::unique_ptr<eng::PrefsStorage>()> prefsStorage;
  // Likewise for the reader's settings (the translation chosen and the
  // like), else settings.json beside the preferences file.
  std::function<std::unique_ptr<eng::PrefsStorage>()> settingsStorage;
  // The store of the reader's annotations, given the preferences file's
  // path (a native host keeps them beside it); empty: kept in memory only.
  std::function<std::unique_ptr<eng::AnnotationStore>(const std::string& prefsPath)> annotationStore;
  Annotations::Clock clock = nowMillis;  // the time annotations are stamped with
  // A host that fetches the other translation's texts only when it is
  // chosen (the web's): whether a translation's texts are in the content
  // directory now; when not, the host starts getting them and calls
  // translations().arrived() once they are. Set, only the translation in use
  // is loaded at start.
  std::function<bool(const std::string& version)> fetchTranslation;
  // Joshua's word index built at the first search instead of at start (a
  // host that must show its first frame sooner).
  bool indexAtFirstSearch = false;
  // Each page design read when its page is first shown instead of at start
  // (likewise); a fault in one is then reported as that page loads.
  bool designsWhenShown = false;
  // Daniel, Ecclesiastes and the hymnal read when their pages first need
  // them instead of at start (likewise); a fault is reported then.
  bool siblingsWhenShown = false;
  // With siblingsWhenShown, a host that brings those books after the start
  // (the web's): whether a translation's are in the content directory now;
  // when not, the host starts getting them and their pages wait, showing
  // that they do, until this says they are.
  std::function<bool(const std::string& version)> siblingsAtHand;
  // A host that brings Joshua's text after the start too (the web's, for
  // the translation its first visit brings): whether a translation's
  // Joshua is in the content directory now; when not, the host starts
  // getting it, and a page that reads it (readsJoshua) waits until this
  // says it is. Needs siblingsWhenShown.
  std::function<bool(const std::string& version)> joshuaAtHand;
  // A host that brings page designs after the start (the web's): the
  // pages whose designs are not in the pages folder at start, and whether
  // one is there now; when not, the host starts getting it and a load of
  // the page waits until it is.
  std::vector<std::string> designsLater;
  std::function<bool(const std::string& page)> designAtHand;
  // A host that brings the faces the first page does not draw after the
  // start (the web's): whether a face is one of them and not in the fonts
  // folder yet (it is then not loaded at start), and whether all of them
  // are in now; when not, the host starts getting them, and every page but
  // the first waits until they are.
  std::function<bool(std::string_view family, eng::text::Style style)> faceLater;
  std::function<bool()> facesAtHand;
  std::optional<std::string> pagesDir;  // else JOSUE_PAGES, else the built-in one
  std::optional<uint32_t> shuffleSeed;  // shuffle the tick order (tests)
  Settings settings = Settings::fromEnvironment();
  eng::ShareSheet* share = nullptr;
  eng::Clipboard* clipboard = nullptr;
  eng::FileTransfer* files = nullptr;  // null: the exchange file goes by a typed path
  eng::UrlOpener* urls = nullptr;
  // Not owned. Its closed events post into the engine, so the service must
  // stop delivering them before the App is destroyed.
  eng::AdService* ads = nullptr;
  // Not owned; the voice that reads chapters aloud (null: none). It must
  // outlive the App.
  eng::SpeechService* speech = nullptr;
  // Shows a short message for the user (a toast); empty: none is shown.
  std::function<void(const std::string& message)> notice;
  // Not owned; the host's offline copy, which keeps every translation when
  // the reader asks (the web page's); null where every text is on disk.
  eng::OfflineCopy* offline = nullptr;
  // A host that brings a reading face only when it is chosen (the web's
  // OpenDyslexic): whether it can bring a family's face, and the ask for it
  // (the host then calls fontArrived once its files are in the fonts folder).
  std::function<bool(const std::string& family)> offersFont;
  std::function<void(const std::string& family)> fetchFont;
};

class App {
 public:
  static constexpr const char* kFirstPage = "inicio";

  explicit App(AppOptions options);  // throws StartupError
  // The same load in stages, for a host that must keep each of its tasks
  // short (a phone's page, which yields between them): nothing is loaded
  // until loadNext() has run every stage; until then only loadNext(),
  // nextStage() and the destructor may be called.
  struct Staged {};
  App(AppOptions options, Staged);
  // Runs the next stage (the translation's texts, then the engine with its
  // services, then the page designs); whether one remains. Throws
  // StartupError as the constructor does.
  bool loadNext();
  // The stage loadNext() runs next ("texts", "engine", "designs"); empty
  // once all have run.
  std::string_view nextStage() const;
  ~App();

  eng::Engine& engine() { return *engine_; }
  Texts& texts() { return texts_; }
  Translations& translations() { return *translations_; }
  eng::Preferences& prefs() { return *prefs_; }
  ReaderSettings& readerSettings() { return *readerSettings_; }
  Settings& settings() { return options_.settings; }
  Annotations& annotations() { return *annotations_; }
  // The faces of `family` asked for through fetchFont are in place (or,
  // with a problem, could not be fetched): a choice waiting for them is
  // taken.
  void fontArrived(const std::string& family, const std::string& problem = "");
  // The page a run starts on unless a host names another.
  void start(const std::string& page = kFirstPage);
  // Whether `page` can be shown now: its design is in, and so is Joshua's
  // text if the page reads it. A page load waits while it cannot.
  bool pageAtHand(const std::string& page);
  // Pages that read nothing of Joshua's text (they open before it comes).
  static bool readsJoshua(std::string_view page);

 private:
  enum class Stage { None, Texts, Engine, Designs };
  void loadTexts();
  void makeEngine();
  void loadDesigns();

  AppOptions options_;
  Stage loaded_ = Stage::None;
  std::string prefsPath_;
  std::vector<std::string> notes_;  // for the diagnostics channel, once the engine exists
  Notices notices_;
  OfflineTexts offline_;
  comfort::FontsLater fontsLater_;
  Texts texts_;
  std::unique_ptr<ReaderSettings> readerSettings_;
  std::unique_ptr<Translations> translations_;
  std::unique_ptr<eng::Preferences> prefs_;
  std::unique_ptr<eng::text::Fonts> fonts_;
  eng::ScriptRegistry registry_;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<Annotations> annotations_;
  // Destroyed first: its thread may still report while it stops.
  std::unique_ptr<eng::AnnotationStore> store_;
};

}  // namespace app
