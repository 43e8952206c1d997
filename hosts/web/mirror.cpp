#include "hosts/web/mirror.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/platform/json.h"
#include "engine/text/utf8.h"
#include "hosts/web/fields.h"

namespace web {

namespace {

using json = eng::Json;

// --- the rules: a new button or panel enters the mirror by a row here --------

struct Named {
  std::string_view object;
  std::string_view name;
};

// Icons carry no words of their own; these are what their captions would say.
constexpr Named kButtonNames[] = {
    {"Buttonleft", "Capítulo anterior"},
    {"Buttonright", "Próximo capítulo"},
    {"Buttonprocurar", "Ir para capítulo"},
    {"Buttonsize", "Tamanho do texto"},
    {"Buttonmarcador", "Marcar"},
    {"Buttoncompartilhar", "Compartilhar"},
    {"Buttoncompartilhar2", "Enviar versículos"},
    {"ButtonMenu", "Menu"},
    {"ButtonMenuIcone", "Menu"},
    {"ButtonNoturno", "Modo noturno"},
    {"Buttonrate", "Avaliar o aplicativo"},
    {"Buttonshare", "Compartilhar o aplicativo"},
    {"Buttonsair", "Sair da seleção"},
    // The selection's action bar (app/annotations/selection_actions.cpp).
    {"ButtonDestacar", "Destacar"},
    {"ButtonAnotar", "Anotar"},
    {"ButtonCopiar", "Copiar"},
    // "Comparar"'s panel (app/compare): its "×".
    {"ButtonfecharComparar", "Fechar a comparação"},
    {"ButtonMarcarversiculo", "Marcar versículo"},
    // The note page and the verse bookmark's page (app/annotations).
    {"ButtonConcluidonota", "Concluído"},
    {"ButtonConcluidomarcador", "Concluído"},
    {"ButtonRemovermarcador", "Remover marcador"},
    // Reading aloud (app/listen); "Buttonouvir", the speed, the sleep timer
    // and "Seguir leitura" are heard by their captions, which say their state.
    {"Buttonanterior", "Versículo anterior"},
    {"Buttonseguinte", "Próximo versículo"},
    {"Buttonparar", "Parar a leitura"},
    {"Destaqueamarelo", "Destacar em amarelo"},
    {"Destaqueverde", "Destacar em verde"},
    {"Destaqueazul", "Destacar em azul"},
    {"Destaquerosa", "Destacar em rosa"},
    {"Destaquelaranja", "Destacar em laranja"},
    {"Destaqueremover", "Remover destaque"},
    {"Buttonhino", "Ir para o capítulo"},
    {"Buttoncenter", "Início"},
    {"Buttonvoltar", "Voltar"},
    {"ButtonLeitura", "Leitura"},
    {"ButtonCapitulos", "Capítulos"},
    {"Buttonvoltarleitura", "Voltar"},
    {"Buttonvoltarcapitulos", "Voltar"},
    // The page "Anotações" (app/annotations/anotacoes.cpp).
    {"ButtonAnotacoesmenu", "Anotações"},
    {"Buttonvoltaranotacoes", "Voltar"},
    {"FiltroCoramarelo", "Só destaques em amarelo"},
    {"FiltroCorverde", "Só destaques em verde"},
    {"FiltroCorazul", "Só destaques em azul"},
    {"FiltroCorrosa", "Só destaques em rosa"},
    {"FiltroCorlaranja", "Só destaques em laranja"},
    {"FiltroCortodas", "Destaques de todas as cores"},
    {"ButtonExportar", "Exportar anotações"},
    {"ButtonImportar", "Importar anotações"},
    {"ButtonDesfazer", "Desfazer"},
    // Under the menu's choice of translation (app/offline/guardartodas.cpp).
    {"ButtonGuardarTodas", "Guardar todas as traduções para ler offline"},
};

// The chapter grid's tiles show a bare number: "Capitulo7" is "Capítulo 7".
std::string tileName(std::string_view objectName, const std::string& caption) {
  constexpr std::string_view kTile = "Capitulo";
  if (!objectName.starts_with(kTile) || objectName.size() == kTile.size()) return "";
  for (char c : objectName.substr(kTile.size()))
    if (c < '0' || c > '9') return "";
  return "Capítulo " + caption;
}

// A verse row's note mark shows no words: "Notamarca3" is "Nota do versículo 3".
std::string noteMarkName(std::string_view objectName) {
  constexpr std::string_view kMark = "Notamarca";
  if (!objectName.starts_with(kMark) || objectName.size() == kMark.size()) return "";
  for (char c : objectName.substr(kMark.size()))
    if (c < '0' || c > '9') return "";
  return "Nota do versículo " + std::string(objectName.substr(kMark.size()));
}

// Switches: pressed while their caption shows this word (what the screen
// says, "ON" or "OFF").
constexpr Named kSwitches[] = {
    {"ButtonNoturno", "ON"},
};

// Buttons that open a panel: expanded while the panel is on screen.
constexpr Named kOpens[] = {
    {"Buttonprocurar", "Panelprocurar"},
    {"Buttoncompartilhar", "fundo botoes2"},
};

// Texts that are more than a paragraph: the page's title, and counts whose
// changes a reader hears without moving to them.
enum class TextRole { Heading, Live };
struct TextRule {
  std::string_view object;
  TextRole role;
};
constexpr TextRule kTexts[] = {
    {"Titulo", TextRole::Heading},    {"Titulobusca", TextRole::Heading}, {"Textcomp0", TextRole::Heading},
    {"Textcontagem", TextRole::Live}, {"Textelemento", TextRole::Live},
};

// In a scroll view's content, rows named with this prefix and a number are
// the verses: list items, in reading order (row 0, the chapter's title, is a
// heading above).
constexpr std::string_view kVersePrefix = "Textcomp";

// Panels that cover the page while on screen (half of them or more). A modal
// one is all the mirror shows: what lies behind it is out of reach, and the
// focus moves into it. Another hides the objects it lies over. A control of
// the mirror's own stands for a gesture a finger would make (canvas units,
// y down, from one point to another; a tap when they are the same).
struct Gesture {
  std::string_view name;  // spoken
  float x0, y0, x1, y1;
};
struct Overlay {
  std::string_view object;
  std::string_view name;  // spoken
  bool modal;
  bool busy;               // nothing to do but wait
  std::string_view hides;  // non-modal: the object it covers
  std::optional<Gesture> close;
};
const Overlay kOverlays[] = {
    {"Panelloading", "Carregando", true, true, "", std::nullopt},
    {"Handlelate", "Menu", true, false, "", Gesture{"Fechar menu", 300, 640, 20, 640}},
    {"fundo botoes2", "Seleção de versículos", false, false, "fundo botoes", std::nullopt},
    {"Panelprocurar", "Ir para capítulo", false, false, "", std::nullopt},
    {"PanelTraducoes", "Traduções", false, false, "", std::nullopt},
};

// The interstitial the host draws over everything.
constexpr std::string_view kAdName = "Anúncio";
constexpr std::string_view kAdCloseName = "Fechar anúncio";

template <typename Row>
const Row* findRow(const auto& table, std::string_view object) {
  for (const Row& r : table)
    if (r.object == object) return &r;
  return nullptr;
}

// --- reading the objects -----------------------------------------------------

// Rich text carries markup tags (<b>, <color=...>): a reader hears the words.
std::string withoutTags(std::string_view s) {
  std::string out;
  bool inTag = false;
  for (char c : s) {
    if (c == '<')
      inTag = true;
    else if (c == '>' && inTag)
      inTag = false;
    else if (!inTag)
      out += c;
  }
  return out;
}

std::string labelOf(const eng::Object& o) {
  if (const auto* t = o.tryGet<eng::Text>(); t && t->enabled()) return t->text();
  if (const auto* r = o.tryGet<eng::RichText>(); r && r->enabled()) return withoutTags(r->text());
  return "";
}

// The words shown inside a button (its caption), in order.
std::string captionOf(const eng::Object& o) {
  std::string s = labelOf(o);
  for (const eng::Object* c : o.children()) {
    if (!c->activeSelf()) continue;
    const std::string part = captionOf(*c);
    if (part.empty()) continue;
    if (!s.empty()) s += ' ';
    s += part;
  }
  return s;
}

bool hasWords(const std::string& s) { return s.find_first_not_of(" \t\n") != std::string::npos; }

bool hasWord(std::string_view caption, std::string_view word) {
  for (size_t at = caption.find(word); at != std::string_view::npos; at = caption.find(word, at + 1)) {
    const bool startOk = at == 0 || caption[at - 1] == ' ';
    const bool endOk = at + word.size() == caption.size() || caption[at + word.size()] == ' ';
    if (startOk && endOk) return true;
  }
  return false;
}

struct Clip {
  float x0, y0, x1, y1;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  float area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
  Clip cut(const eng::WorldRect& r) const {
    return {std::max(x0, r.x0), std::max(y0, r.y0), std::min(x1, r.x1), std::min(y1, r.y1)};
  }
};

bool activeInHierarchy(const eng::Object& o) {
  for (const eng::Object* p = &o; p != nullptr; p = p->parent())
    if (!p->activeSelf() || p->destroyed()) return false;
  return true;
}

// On screen: active, and half of it or more inside the screen.
bool onScreen(const eng::Engine& e, std::string_view name) {
  const eng::Object* o = e.tryFind(name);
  if (o == nullptr || !activeInHierarchy(*o)) return false;
  const eng::WorldRect r = o->worldRect();
  const Clip whole{r.x0, r.y0, r.x1, r.y1};
  const Clip shown = Clip{0, 0, e.canvasSize().x, e.canvasSize().y}.cut(r);
  return whole.area() > 0 && shown.area() >= whole.area() / 2;
}

const eng::ScrollView* scrollViewOf(const eng::Object& o) {
  const auto* sv = o.tryGet<eng::ScrollView>();
  return sv && sv->enabled() && sv->content.get() ? sv : nullptr;
}

class Walker {
 public:
  Walker(const eng::Engine& e, const MirrorFacts& facts) : engine_(e), facts_(facts) {
    const eng::Vec2 c = e.canvasSize();
    canvasH_ = c.y;
    screen_ = {0, 0, c.x, c.y};
    for (const Overlay& ov : kOverlays)
      if (onScreen(e, ov.object)) shownOverlays_.push_back(&ov);
  }

  json describe() {
    json items = json::array();
    if (facts_.adClose) {
      // The interstitial takes every touch: it is all there is.
      const eng::WorldRect& c = *facts_.adClose;
      const float cx = (c.x0 + c.x1) / 2, cy = canvasH_ - (c.y0 + c.y1) / 2;
      json inner = json::array();
      inner.push_back(item("text", "#anuncio", std::string(kAdName), screen_));
      json close = item("button", "#fechar-anuncio", std::string(kAdCloseName), Clip{c.x0, c.y0, c.x1, c.y1});
      close["tap"] = {cx, cy, cx, cy};
      inner.push_back(std::move(close));
      items.push_back(group("dialog", "#interstitial", kAdName, std::move(inner)));
      return items;
    }
    engine_.forEachRoot([&](const eng::Object& r) { visit(r, screen_, items); });
    if (modal_) return json::array({std::move(*modal_)});
    return items;
  }

 private:
  void visit(const eng::Object& o, Clip clip, json& out) {
    if (!o.activeSelf() || o.destroyed()) return;
    for (const Overlay* ov : shownOverlays_) {
      if (!ov->hides.empty() && o.name() == ov->hides) return;
      if (o.name() == ov->object && !inOverlay_) {
        inOverlay_ = true;
        json inner = json::array();
        visit(o, clip, inner);
        inOverlay_ = false;
        if (ov->close) {
          const Gesture& g = *ov->close;
          json b = item("button", "#" + std::string(g.name), std::string(g.name),
                        Clip{g.x0 - 60, canvasH_ - g.y0 - 40, g.x0 + 60, canvasH_ - g.y0 + 40});
          b["tap"] = {g.x0, g.y0, g.x1, g.y1};
          inner.push_back(std::move(b));
        }
        json g = group(ov->modal ? "dialog" : "group", o.name(), ov->name, std::move(inner));
        if (ov->busy) g["busy"] = true;
        // The last modal overlay in hierarchy order is drawn over the others.
        if (ov->modal)
          modal_ = std::move(g);
        else
          out.push_back(std::move(g));
        return;
      }
    }
    const eng::WorldRect wr = o.worldRect();
    // A multi-line field scrolls its own text: it is a field, not a list.
    if (const auto* f = o.tryGet<eng::InputField>(); f && f->enabled()) {
      if (const Clip shown = clip.cut(wr); !clip.empty() && !shown.empty()) out.push_back(field(o, *f, shown));
      return;
    }
    if (const eng::ScrollView* sv = scrollViewOf(o)) {
      list(o, *sv, clip, out);
      return;
    }
    if (clip.empty()) return;
    const Clip shown = clip.cut(wr);
    const bool visible = !shown.empty();
    if (const auto* b = o.tryGet<eng::Button>(); b && b->enabled() && b->interactable() && visible) {
      out.push_back(button(o, shown));
      // A verse row's own controls (its note mark) follow it; any other
      // button's caption is its name, not a text of its own.
      if (inList_ && isVerse(o.name()))
        for (const eng::Object* c : o.children())
          if (c->tryGet<eng::Button>()) visit(*c, clip, out);
      return;
    }
    if (visible) {
      const std::string label = labelOf(o);
      if (hasWords(label)) out.push_back(text(o, label, shown));
    }
    for (const eng::Object* c : o.children()) visit(*c, clip, out);
  }

  // A scroll view: its whole content, so that find-in-page and a reader's
  // line-by-line reach every verse, placed as in the content; the page
  // scrolls the list as the app does.
  void list(const eng::Object& o, const eng::ScrollView& sv, Clip clip, json& out) {
    const eng::Object* vp = sv.viewport.get();
    const eng::WorldRect port = vp ? vp->worldRect() : o.worldRect();
    const eng::Object& content = *sv.content.get();
    const Clip shown = clip.cut(port);
    if (!shown.empty() && activeInHierarchy(content)) {
      const eng::WorldRect c = content.worldRect();
      origin_ = {port.x0, c.y1};
      inList_ = true;
      json inner = json::array();
      // A list whose content is one long text (the single-text reader's)
      // reads that text.
      if (const std::string label = labelOf(content); hasWords(label))
        inner.push_back(text(content, label, kEverywhere.cut(c)));
      for (const eng::Object* child : content.children()) visit(*child, kEverywhere, inner);
      inList_ = false;
      json l = item("list", o.name(), "", shown);
      l["top"] = c.y1 - port.y1;
      l["height"] = c.y1 - c.y0;
      l["selectable"] = facts_.selecting;
      l["items"] = std::move(inner);
      out.push_back(std::move(l));
    }
    // Beside the content: its scrollbar and whatever else the view holds.
    for (const eng::Object* child : o.children())
      if (child != &content && child != vp) visit(*child, clip, out);
  }

  json field(const eng::Object& o, const eng::InputField& f, const Clip& r) {
    const FieldKind& k = fieldKind(o.name());
    json j = item("field", o.name(), std::string(k.name), r);
    j["value"] = f.text();
    const eng::Object* hint = f.placeholder.get();
    j["placeholder"] = hint ? labelOf(*hint) : "";
    j["numeric"] = k.numeric;
    j["multiline"] = f.multiLine;
    j["caret"] = eng::text::utf8::count(std::string_view(f.text()).substr(0, std::min(f.caret(), f.text().size())));
    return j;
  }

  json button(const eng::Object& o, const Clip& r) {
    const std::string caption = captionOf(o);
    if (inList_ && isVerse(o.name())) {
      // Colour is not the only cue: ", destacado em amarelo", ", com nota".
      json v = item("verse", o.name(), caption + annotated(o), r);
      if (facts_.selecting) v["selected"] = facts_.selected && facts_.selected(o);
      return v;
    }
    if (inList_ && o.name() == std::string(kVersePrefix) + "0") return item("heading", o.name(), caption, r);
    const std::string_view fixed = buttonName(o.name());
    std::string label = fixed.empty() ? caption : std::string(fixed);
    if (const std::string tile = tileName(o.name(), label); !tile.empty()) label = tile;
    if (const std::string mark = noteMarkName(o.name()); !mark.empty()) label = mark;
    json j = item("button", o.name(), label.empty() ? o.name() : label, r);
    if (const Named* s = findRow<Named>(kSwitches, o.name())) j["pressed"] = hasWord(caption, s->name);
    if (const Named* p = findRow<Named>(kOpens, o.name())) j["expanded"] = onScreen(engine_, p->name);
    return j;
  }

  json text(const eng::Object& o, const std::string& label, const Clip& r) {
    if (inList_ && isVerse(o.name())) return item("verse", o.name(), label + annotated(o), r);
    const TextRule* t = findRow<TextRule>(kTexts, o.name());
    const char* kind = !t ? "text" : t->role == TextRole::Heading ? "heading" : "live";
    return item(kind, o.name(), label, r);
  }

  std::string annotated(const eng::Object& o) const { return facts_.annotated ? facts_.annotated(o) : ""; }

  static bool isVerse(std::string_view name) {
    if (!name.starts_with(kVersePrefix) || name.size() == kVersePrefix.size()) return false;
    const std::string_view n = name.substr(kVersePrefix.size());
    return n != "0" && std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; });
  }

  json group(const char* kind, const std::string& name, std::string_view label, json inner) {
    json g = item(kind, name, std::string(label), screen_);
    g["items"] = std::move(inner);
    return g;
  }

  json item(const char* kind, const std::string& name, const std::string& label, const Clip& r) const {
    // Canvas units with y down, as the page lays its elements out; in a list,
    // from the content's top and the view's left edge.
    const float x = inList_ ? r.x0 - origin_.x : r.x0;
    const float y = inList_ ? origin_.y - r.y1 : canvasH_ - r.y1;
    return {{"kind", kind}, {"name", name}, {"label", label}, {"rect", {x, y, r.x1 - r.x0, r.y1 - r.y0}}};
  }

  static constexpr Clip kEverywhere{-1e9f, -1e9f, 1e9f, 1e9f};
  const eng::Engine& engine_;
  const MirrorFacts& facts_;
  std::vector<const Overlay*> shownOverlays_;
  std::optional<json> modal_;
  bool inOverlay_ = false;
  bool inList_ = false;
  eng::Vec2 origin_{};
  Clip screen_{};
  float canvasH_ = 1280;
};

}  // namespace

std::string_view buttonName(std::string_view objectName) {
  if (const Named* n = findRow<Named>(kButtonNames, objectName)) return n->name;
  // Each card of the page "Anotações" has its square that deletes it.
  if (objectName.starts_with("ApagarAnotacao")) return "Apagar anotação";
  return {};
}

std::string describeScreen(const eng::Engine& engine, const MirrorFacts& facts) {
  Walker w(engine, facts);
  json doc = {{"page", engine.currentPage()},
              {"toast", {{"id", facts.toastId}, {"text", facts.toast}}},
              {"items", w.describe()}};
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<float> scrollTop(const eng::Engine& engine) {
  const eng::ScrollView* sv = engine.inputRouter().firstScrollView();
  if (sv == nullptr) return std::nullopt;
  const eng::Object* vp = sv->viewport.get();
  const eng::Object* content = sv->content.get();
  if (content == nullptr) return std::nullopt;
  const eng::WorldRect port = vp ? vp->worldRect() : sv->object().worldRect();
  return content->worldRect().y1 - port.y1;
}

}  // namespace web
