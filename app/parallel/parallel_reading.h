#pragma once
// Parallel reading: the reader shows beside each verse of the translation in
// use the same verse of a second one, in a quieter ink. On a portrait
// column the second follows the first, verse by verse; on a canvas wider
// than tall the two stand in two columns, each pair starting on one line.
// Verses pair by number ("—" where the second lacks one).
//
// The second translation's text of verse row i is the object "Paralelo"
// + i, a child of the verse row "Textcomp" + i: it is built, moved and
// removed with its row, so the reader's rows stay one per entry. A tap on it
// is a tap on its verse. Selecting, sharing, the bookmark and the places
// kept are of the translation in use: the bookmark stores the position the
// single column would have at the same verse (see bookmarkValue).
//
// Settings: "parallel" (true | false) and "parallelWith" (the second
// translation, BLIVRE | TB | ALM1911).
#include <cstdint>
#include <functional>
#include <string>

#include "app/reader_settings/reader_settings.h"
#include "engine/core/engine.h"

namespace app::parallel {

extern const SettingKey<bool> kOnSetting;
extern const SettingKey<std::string> kWithSetting;

inline constexpr const char* kCompanion = "Paralelo";
inline constexpr float kColumnGap = 48;  // between the two columns of a wide canvas
inline constexpr float kPairGap = 0;     // between a verse and its companion on the column

inline std::string companionName(int32_t row) { return kCompanion + std::to_string(row); }

// Whether the reader reads in parallel, and with which translation: the one
// chosen, or the first other one when that is the one in use. Empty when
// off, or when no other translation is at hand.
std::string secondVersion(eng::Engine& e);
// The translation it would stand beside, on or off.
std::string partner(eng::Engine& e);

// The reader's build: the translation beside this build's rows (empty: none).
const std::string& builtWith();

// Stage 2 of the reader's build: beginBuild chooses the second translation
// for it, then addCompanion gives each row its companion.
void beginBuild(eng::Engine& e);
// `tap` runs on a tap on the companion (the row's own selection step).
void addCompanion(eng::Engine& e, eng::Object& row, int32_t index, int size, bool night, std::function<void()> tap);
// A verse row's width in this build: `single` (the single column's) unless
// two columns share the canvas.
float rowWidth(const eng::Engine& e, float single);
// Stage 3: the height a row's companion adds below it (0 without one), and
// the row's horizontal place. placeCompanion sets the companion beside or
// under its row, once both are measured.
float extraBelow(const eng::Engine& e, int32_t index);
float rowX(const eng::Engine& e, float width);
void placeCompanion(eng::Engine& e, int32_t index, bool night);

// The scroll value the bookmark keeps: the reader's own, or, in parallel,
// the value the single column shows the same verse at.
float bookmarkValue(eng::Engine& e);
// A stored bookmark value brought to this build (stage 3, scroll mode 1):
// false when the build is a single column (the value is used as it is);
// otherwise the verse it names is kept for the build to show.
bool restoreBookmark(eng::Engine& e, float stored);

}  // namespace app::parallel
