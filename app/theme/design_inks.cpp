/*
 * Repaints named objects of the current page from two constant tables, one of colours and one of
 * font materials. paintDesignInks() scans both, keeps the rows of the current page, picks a value
 * by the theme's `recolours` flag and writes it to the object, through paint() for the colours. It
 * writes a value in either case, which is how a page gets its design look back after a recolouring
 * theme. It keeps no state of its own, so it can be called at every tick.
 */
#include "app/theme/design_inks.h"

#include <string_view>

#include "engine/core/components.h"

namespace app::theme {

namespace {

// The component a row's colour goes to. Image and Text are sought on the named object itself,
// RichText through the object's children lookup.
enum class Part : uint8_t { Image, Text, RichText };

// A caption whose font material gives it the theme's ink: its own colour
// must then be white, which the material's face multiplies.
constexpr eng::Color kUnderMaterial{255, 255, 255, 255};

// One object of one page with its two possible colours. The slot is a pointer to a member of
// Theme, not a colour, so the same row serves whichever theme is passed in.
struct Ink {
  std::string_view page;
  std::string_view object;
  Part part;
  eng::Color design;        // the page design's colour
  eng::Color Theme::*slot;  // null: kUnderMaterial
};

// Colours of the page designs that several rows share. kWhite equals kUnderMaterial in value but
// not in role: it is a colour meant to be seen, while the other one lets a material's ink through.
constexpr eng::Color kWhite{255, 255, 255, 255};
constexpr eng::Color kCardWhite{250, 250, 250, 255};
constexpr eng::Color kField{235, 235, 235, 255};
constexpr eng::Color kYellow{255, 235, 53, 255};
constexpr eng::Color kIcon{40, 40, 40, 255};
constexpr eng::Color kTyped{20, 20, 20, 255};
constexpr eng::Color kHint{100, 100, 100, 255};

// Page and object together identify a row, since names such as "Placeholder" and "Buttonleft"
// recur on several pages. The design column can't be replaced by the day theme's slots:
// "Buttonleft" is 255 white by design, while the surface of Claro is 250. A RichText row has a
// null slot because its ink comes from the font material, so a row with a null slot needs some
// script to set that material.
constexpr Ink kInks[] = {
    // Home page.
    {"inicio", "InputFieldprocurar", Part::Image, kCardWhite, &Theme::surface},
    {"inicio", "Placeholder", Part::Text, kHint, &Theme::faintInk},
    {"inicio", "Textinputprocurar", Part::Text, kTyped, &Theme::ink},
    {"inicio", "Button1", Part::Image, kYellow, &Theme::accent},
    {"inicio", "TextButton1", Part::RichText, kIcon, nullptr},
    {"inicio", "Buttonget", Part::Image, kCardWhite, &Theme::surface},
    {"inicio", "TextButtonget", Part::RichText, kIcon, nullptr},
    {"inicio", "Titulo", Part::RichText, kIcon, nullptr},
    {"inicio", "ButtonMenuIcone", Part::Image, kIcon, &Theme::ink},
    {"inicio", "Imagenotu", Part::Image, kIcon, &Theme::ink},
    // Reader page.
    {"pagina1", "Buttonleft", Part::Image, kWhite, &Theme::surface},
    {"pagina1", "ButtonleftIcone", Part::Image, kIcon, &Theme::ink},
    {"pagina1", "Buttonright", Part::Image, kWhite, &Theme::surface},
    {"pagina1", "ButtonrightIcone", Part::Image, kIcon, &Theme::ink},
    {"pagina1", "ButtonprocurarIcone", Part::Image, kIcon, &Theme::ink},
    {"pagina1", "ButtonsizeIcone", Part::Image, kIcon, &Theme::ink},
    {"pagina1", "ButtonmarcadorIcone", Part::Image, kIcon, &Theme::ink},
    {"pagina1", "ButtoncompartilharIcone", Part::Image, kIcon, &Theme::ink},
    {"pagina1", "Panelprocurar", Part::Image, kCardWhite, &Theme::surface},
    {"pagina1", "Textprocurar", Part::Text, kIcon, &Theme::ink},
    {"pagina1", "InputField", Part::Image, kField, &Theme::surface},
    {"pagina1", "Placeholder", Part::Text, kHint, &Theme::faintInk},
    {"pagina1", "Textinput", Part::Text, kTyped, &Theme::ink},
    {"pagina1", "Textbuttonhino", Part::Text, kIcon, &Theme::ink},
    // The single-text reader.
    {"daniel", "Buttonleft", Part::Image, kWhite, &Theme::surface},
    {"daniel", "ButtonleftIcone", Part::Image, kIcon, &Theme::ink},
    {"daniel", "Buttonright", Part::Image, kWhite, &Theme::surface},
    {"daniel", "ButtonrightIcone", Part::Image, kIcon, &Theme::ink},
    {"daniel", "ButtoncenterIcone", Part::Image, kIcon, &Theme::ink},
    {"daniel", "ButtonsizeIcone", Part::Image, kIcon, &Theme::ink},
    {"daniel", "ButtoncompartilharIcone", Part::Image, kIcon, &Theme::ink},
    {"daniel", "Panelprocurar", Part::Image, kCardWhite, &Theme::surface},
    {"daniel", "InputField", Part::Image, kField, &Theme::surface},
    {"daniel", "Placeholder", Part::Text, kHint, &Theme::faintInk},
    {"daniel", "Textinput", Part::Text, kTyped, &Theme::ink},
    {"daniel", "Textbuttonhino", Part::Text, kIcon, &Theme::ink},
    // The verse-array reader (its own script reads no night flag: its day
    // and night looks are its design's).
    {"eclesiastes", "background", Part::Image, kWhite, &Theme::background},
    {"eclesiastes", "Scrollbar", Part::Image, {250, 183, 72, 255}, &Theme::scrollTrack},
    {"eclesiastes", "Handle", Part::Image, kYellow, &Theme::accent},
    {"eclesiastes", "Panelbuttonsize", Part::Image, kYellow, &Theme::accent},
    {"eclesiastes", "ButtonsizeIcone", Part::Image, kIcon, &Theme::ink},
    // Search page.
    {"busca", "Titulobusca", Part::RichText, kIcon, nullptr},
    {"busca", "ButtonvoltarIcone", Part::Image, kIcon, &Theme::ink},
    {"busca", "InputFieldbusca", Part::Image, kCardWhite, &Theme::surface},
    {"busca", "Placeholderbusca", Part::Text, {110, 110, 110, 255}, &Theme::faintInk},
    {"busca", "Textinputbusca", Part::Text, kTyped, &Theme::ink},
    // The verse's bookmark page: the label field's caption, on the page.
    {"marcador", "Textnomemarcador", Part::Text, kIcon, &Theme::titleInk},
    // Reading aloud: the captions on the accent buttons.
    {"pagina1", "Textouvir", Part::Text, kTyped, &Theme::ink},
    {"pagina1", "Textanterior", Part::Text, kTyped, &Theme::ink},
    {"pagina1", "Textseguinte", Part::Text, kTyped, &Theme::ink},
    {"pagina1", "Textparar", Part::Text, kTyped, &Theme::ink},
    {"pagina1", "Textvelocidade", Part::Text, kTyped, &Theme::ink},
    {"pagina1", "Textdormir", Part::Text, kTyped, &Theme::ink},
    {"pagina1", "Textseguir", Part::Text, kTyped, &Theme::ink},
};

// Captions whose scripts paint them in a theme's colour through a dark
// font material of the design's: the themes that recolour give them a
// neutral material, so the colour is the one shown.
struct Material {
  // One caption and the material it goes back to in themes that don't recolour. No colour is kept
  // here, as the caption's own script sets it.
  std::string_view page;
  std::string_view object;
  const char* design;
};

constexpr const char* kNeutral = "Simples";

constexpr Material kMaterials[] = {
    {"busca", "TextButtonBuscaBLIVRE", "ClaroDia"},   {"busca", "TextButtonBuscaTB", "ClaroDia"},
    {"busca", "TextButtonBuscaALM1911", "ClaroDia"},  {"anotacoes", "Textanotacoes", "ClaroDia"},
    {"anotacoes", "TextFiltroTodas", "ClaroDia"},     {"anotacoes", "TextFiltroDestaques", "ClaroDia"},
    {"anotacoes", "TextFiltroNotas", "ClaroDia"},     {"anotacoes", "TextFiltroMarcadores", "ClaroDia"},
    {"anotacoes", "TextFiltroHistorico", "ClaroDia"}, {"anotacoes", "TextFiltroCortodas", "ClaroDia"},
    {"anotacoes", "TextButtonExportar", "ClaroDia"},  {"anotacoes", "TextButtonImportar", "ClaroDia"},
    {"anotacoes", "TextButtonDesfazer", "ClaroDia"},
};

// Sets the colour on the component the row names. An object without that component is left as it
// is, so a wrong Part in a row shows up only as a colour that never changes.
void paint(eng::Object& o, Part part, eng::Color c) {
  switch (part) {
    case Part::Image:
      if (auto* img = o.tryGet<eng::Image>()) img->setColor(c);
      return;
    case Part::Text:
      if (auto* t = o.tryGet<eng::Text>()) t->setColor(c);
      return;
    case Part::RichText:
      if (auto* t = o.tryGetInChildren<eng::RichText>()) t->setColor(c);
      return;
  }
}

}  // namespace

// Called with the theme shown, by ligado at each tick on whatever page is loaded and by mudarcor
// once as its page starts. Pages with no rows in the tables pass through unchanged.
void paintDesignInks(eng::Engine& e, const Theme& t) {
  const std::string& page = e.currentPage();
  for (const Ink& ink : kInks) {
    if (ink.page != page) continue;
    eng::Object* o = e.tryFind(ink.object);
    if (!o) continue;
    // Three cases. For "Button1", Claro and Noturno both give the design's yellow (255, 235, 53),
    // not Noturno's accent, while Sépia gives its accent (226, 196, 140). For "TextButton1", whose
    // slot is null, Claro gives (40, 40, 40) and Sépia gives white, to be tinted by the theme's
    // material.
    const eng::Color c = !t.recolours ? ink.design : ink.slot ? t.*ink.slot : kUnderMaterial;
    paint(*o, ink.part, c);
  }
  // For "TextButtonDesfazer" this sets "Simples" under Sépia and Preto, and "ClaroDia" again under
  // Claro and Noturno. The label must sit on the named object itself, as its children are not
  // searched here.
  for (const Material& m : kMaterials) {
    if (m.page != page) continue;
    if (eng::Object* o = e.tryFind(m.object))
      if (auto* label = o->tryGet<eng::RichText>()) label->setFontMaterial(t.recolours ? kNeutral : m.design);
  }
}

}  // namespace app::theme
