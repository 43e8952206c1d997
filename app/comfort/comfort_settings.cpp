/*
 * Carries the reader's look and the places kept between the stored settings and state::leitura.
 * Each SettingKey pairs a name and a default with a check that returns nothing for a stored value
 * it refuses. loadLook() fills the state, keepFontAtHand() then corrects the font once the faces
 * are known, and saveLook() and savePlaces() write the state back. Fonts and spacings are stored
 * as words but held as positions in the key tables, so the order of those tables matters.
 */
#include "app/comfort/comfort_settings.h"

#include <cmath>
#include <optional>
#include <string>

#include "app/comfort/reading_look.h"
#include "app/reader_settings/reader_settings.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/text/number.h"

namespace app::comfort {

namespace {

// A theme key for the day (or the night) side of the switch.
std::optional<std::string> themeFor(const SettingJson& stored, bool night) {
  if (!stored.is_string()) return std::nullopt;
  const std::optional<theme::Id> id = theme::byKey(stored.get<std::string>());
  // A known theme is still refused on the wrong side: "noturno" stored under theme.day gives
  // nothing, because its night flag does not match.
  if (!id || theme::get(*id).night != night) return std::nullopt;
  return stored.get<std::string>();
}

const SettingKey<std::string> kDayTheme{"theme.day", "claro", [](const SettingJson& s) { return themeFor(s, false); }};
const SettingKey<std::string> kNightTheme{"theme.night", "noturno",
                                          [](const SettingJson& s) { return themeFor(s, true); }};

// A font's position here is the number kept in state::leitura::letra, so reordering the names
// would change which font a number means.
constexpr const char* kFontKeys[] = {"serif", "sans", "dyslexic"};
constexpr const char* kSpacingKeys[] = {"compact", "normal", "wide"};

template <size_t N>
std::optional<std::string> oneOf(const SettingJson& stored, const char* const (&names)[N]) {
  if (!stored.is_string()) return std::nullopt;
  for (const char* n : names)
    if (stored.get<std::string>() == n) return stored.get<std::string>();
  return std::nullopt;
}

// The position of v in the table, so "wide" among the spacings gives 2; a word not in the table
// gives 0, the first entry.
template <size_t N>
int32_t indexOf(const std::string& v, const char* const (&names)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (v == names[i]) return static_cast<int32_t>(i);
  return 0;
}

const SettingKey<std::string> kFont{"font", "serif", [](const SettingJson& s) { return oneOf(s, kFontKeys); }};
const SettingKey<std::string> kSpacing{"lineSpacing", "normal",
                                       [](const SettingJson& s) { return oneOf(s, kSpacingKeys); }};
const SettingKey<bool> kScreenOn{"keepScreenOn", true, acceptBool};
const SettingKey<bool> kChosen{"lookChosen", false, acceptBool};

constexpr int32_t kChapters = 24;

// Every member a chapter 1..24 holding [verse >= 0, fraction 0..1].
std::optional<SettingJson> acceptPlaces(const SettingJson& stored) {
  // One bad member refuses the whole object, so loadLook() can read each entry without checking it
  // again.
  if (!stored.is_object()) return std::nullopt;
  for (const auto& [key, place] : stored.items()) {
    const std::optional<int32_t> chapter = eng::parseInt32(key);
    if (!chapter || *chapter < 1 || *chapter > kChapters) return std::nullopt;
    if (!place.is_array() || place.size() != 2 || !place[0].is_number_integer() || !place[1].is_number())
      return std::nullopt;
    const double f = place[1].get<double>();
    // The upper bound on the verse also lets loadLook() narrow it to 32 bits without loss. The
    // fraction's test is written as a negated range so that a NaN would fail it too.
    if (place[0].get<int64_t>() < 0 || place[0].get<int64_t>() > 10000 || !(f >= 0 && f <= 1)) return std::nullopt;
  }
  return stored;
}
const SettingKey<SettingJson> kPlaces{"places", SettingJson::object(), acceptPlaces};

void report(eng::Engine& e, const std::optional<std::string>& why) {
  if (why) e.diagnostics().write(*why);
}

}  // namespace

void loadLook(eng::Engine& e) {
  const ReaderSettings& s = e.service<ReaderSettings>();
  state::leitura::temaDia = theme::byKey(s.get(kDayTheme)).value_or(theme::Id::Claro);
  state::leitura::temaNoite = theme::byKey(s.get(kNightTheme)).value_or(theme::Id::Noturno);
  state::leitura::letra = indexOf(s.get(kFont), kFontKeys);
  state::leitura::espaco = indexOf(s.get(kSpacing), kSpacingKeys);
  state::leitura::telaLigada = s.get(kScreenOn);
  state::leitura::escolhido = s.get(kChosen);
  state::leitura::lugares.clear();
  // The object is held in a named local because items() only refers to it, and a temporary could
  // be gone before the loop runs.
  const SettingJson places = s.get(kPlaces);
  // Keys count chapters from 1 and the map from 0: "3": [5, 0.25] becomes lugares[2] with verse 5
  // and fraction 0.25. The dereference relies on acceptPlaces having refused any key that does not
  // parse.
  for (const auto& [key, place] : places.items())
    state::leitura::lugares[*eng::parseInt32(key) - 1] = {place[0].get<int32_t>(), place[1].get<float>()};
}

// Runs after the faces are loaded, since only then can a font be found lacking. Only the state
// changes here; nothing is written to the settings until saveLook() is next called.
void keepFontAtHand(eng::Engine& e) {
  if (fontAvailable(e, state::leitura::letra)) return;
  e.diagnostics().write(std::string("settings: font \"") + kFontKeys[state::leitura::letra] +
                        "\" is not at hand here; the serif is used");
  state::leitura::letra = kSerif;
}

void saveLook(eng::Engine& e) {
  ReaderSettings& s = e.service<ReaderSettings>();
  report(e, s.set(kDayTheme, std::string(theme::get(state::leitura::temaDia).key)));
  report(e, s.set(kNightTheme, std::string(theme::get(state::leitura::temaNoite).key)));
  // Both positions are checked before they index a table: a font out of range is stored as the
  // first one, a spacing out of range as "normal".
  const int32_t letra = state::leitura::letra >= 0 && state::leitura::letra < kFontCount ? state::leitura::letra : 0;
  report(e, s.set(kFont, std::string(kFontKeys[letra])));
  const int32_t step = state::leitura::espaco;
  report(e, s.set(kSpacing, std::string(kSpacingKeys[step >= 0 && step <= 2 ? step : 1])));
  report(e, s.set(kScreenOn, state::leitura::telaLigada));
  report(e, s.set(kChosen, state::leitura::escolhido));
}

// Builds the object afresh from the map, so a chapter no longer in lugares drops out of the stored
// value too. Map key 2 is written as "3", the reverse of what loadLook() does.
void savePlaces(eng::Engine& e) {
  SettingJson places = SettingJson::object();
  for (const auto& [chapter, place] : state::leitura::lugares)
    places[std::to_string(chapter + 1)] = SettingJson::array({place.verse, place.fraction});
  report(e, e.service<ReaderSettings>().set(kPlaces, places));
}

}  // namespace app::comfort
