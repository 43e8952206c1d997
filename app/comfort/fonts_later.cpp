/*
 * Takes a font choice at once when its face loads; otherwise it parks the choice in the shared
 * FontsLater service, asks the host for the family and finishes in fontArrived. The look is saved
 * only when the choice takes effect.
 */
#include "app/comfort/fonts_later.h"

#include "app/comfort/comfort_settings.h"
#include "app/comfort/reading_look.h"
#include "app/notices.h"
#include "app/state/state.h"

namespace app::comfort {

namespace {

// The family of a choice the host may bring (only the dyslexic face is left out).
const eng::FontAsset* laterAsset(const eng::Engine& e, int32_t letra) {
  return letra == kDyslexic ? e.assets().font(kDyslexicFont) : nullptr;
}

}  // namespace

bool fontOffered(const eng::Engine& e, int32_t letra) {
  if (fontAvailable(e, letra)) return true;
  const eng::FontAsset* asset = laterAsset(e, letra);
  const FontsLater& later = e.service<FontsLater>();
  return asset && later.offers && later.offers(asset->family);
}

void chooseFontWhenAtHand(eng::Engine& e, int32_t letra) {
  FontsLater& later = e.service<FontsLater>();
  if (fontAvailable(e, letra)) {
    // Drops an earlier wait, so a face that arrives late cannot replace this newer choice.
    later.waiting = -1;
    state::leitura::letra = letra;
    saveLook(e);
    return;
  }
  const eng::FontAsset* asset = laterAsset(e, letra);
  if (!asset || !later.fetch) return;
  // Set before the fetch, so an answer given within that call still finds its choice waiting.
  later.waiting = letra;
  later.fetch(asset->family);
}

void fontArrived(eng::Engine& e, const std::string& family, const std::string& problem) {
  FontsLater& later = e.service<FontsLater>();
  const eng::FontAsset* asset = laterAsset(e, later.waiting);
  if (!asset || asset->family != family) return;
  const int32_t letra = later.waiting;
  later.waiting = -1;
  // Even without a problem the face must load; failing that, the font in force stays.
  if (!problem.empty() || !fontAvailable(e, letra)) {
    e.diagnostics().write("font " + family + " cannot be fetched: " + (problem.empty() ? "not at hand" : problem));
    e.service<Notices>()(kFontNotFetched);
    return;
  }
  state::leitura::letra = letra;
  saveLook(e);
}

}  // namespace app::comfort
