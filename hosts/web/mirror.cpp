#include "hosts/web/mirror.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "hosts/web/fields.h"

namespace web {

namespace {

using json = nlohmann::ordered_json;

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
    {"ButtonCopiar", "Copiar"},
    // Reading aloud (app/listen); "Buttonouvir", the speed, the sleep timer
    // and "Seguir leitura" are heard by their captions, which say their state.
    {"Buttonanterior", "Versículo anterior"},
    {"Buttonseguinte", "Próximo versículo"},
    {"Buttonparar", "Parar a leitura"},
    {"Buttonhino", "Ir para o hino"},
    {"Buttoncenter", "Início"},
    {"Buttonvoltar", "Voltar"},
    {"ButtonLeitura", "Leitura"},
    {"ButtonCapitulos", "Capítulos"},
    {"Buttonvoltarleitura", "Voltar"},
    {"Buttonvoltarcapitulos", "Voltar"},
};

// The chapter grid's tiles show a bare number: "Capitulo7" is "Capítulo 7".
std::string tileName(std::string_view objectName, const std::string& caption) {
  constexpr std::string_view kTile = "Capitulo";
  if (!objectName.starts_with(kTile) || objectName.size() == kTile.size()) return "";
  for (char c : objectName.substr(kTile.size()))
    if (c < '0' || c > '9') return "";
  return "Capítulo " + caption;
}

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

struct Clip {
  float x0, y0, x1, y1;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  Clip cut(const eng::WorldRect& r) const {
    return {std::max(x0, r.x0), std::max(y0, r.y0), std::min(x1, r.x1), std::min(y1, r.y1)};
  }
};

class Walker {
 public:
  explicit Walker(const eng::Engine& e) {
    const eng::Vec2 c = e.canvasSize();
    canvasH_ = c.y;
    screen_ = {0, 0, c.x, c.y};
  }

  void visit(const eng::Object& o, Clip clip) {
    if (!o.activeSelf() || o.destroyed()) return;
    const eng::WorldRect wr = o.worldRect();
    // A scroll view's viewport hides what lies outside it.
    if (const auto* sv = o.tryGet<eng::ScrollView>(); sv && sv->enabled()) {
      const eng::Object* vp = sv->viewport.get();
      clip = clip.cut(vp ? vp->worldRect() : wr);
    }
    if (clip.empty()) return;
    const Clip shown = clip.cut(wr);
    const bool visible = !shown.empty();
    if (const auto* f = o.tryGet<eng::InputField>(); f && f->enabled() && visible) {
      const std::string shownText = f->text().empty() ? captionOf(o) : f->text();
      add("field", o, std::string(fieldKind(o.name()).name) + (shownText.empty() ? "" : ": " + shownText), shown);
      return;
    }
    if (const auto* b = o.tryGet<eng::Button>(); b && b->enabled() && b->interactable() && visible) {
      const std::string_view fixed = buttonName(o.name());
      std::string label = fixed.empty() ? captionOf(o) : std::string(fixed);
      if (const std::string tile = tileName(o.name(), label); !tile.empty()) label = tile;
      add("button", o, label.empty() ? o.name() : label, shown);
      return;  // the caption is the button's name, not a text of its own
    }
    if (visible) {
      const std::string label = labelOf(o);
      if (label.find_first_not_of(" \t\n") != std::string::npos) add("text", o, label, shown);
    }
    for (const eng::Object* c : o.children()) visit(*c, clip);
  }

  json items = json::array();
  Clip screen_{};

 private:
  void add(const char* kind, const eng::Object& o, const std::string& label, const Clip& r) {
    // Canvas units with y down, as the page lays its elements out.
    items.push_back({{"kind", kind},
                     {"name", o.name()},
                     {"label", label},
                     {"rect", {r.x0, canvasH_ - r.y1, r.x1 - r.x0, r.y1 - r.y0}}});
  }
  float canvasH_ = 1280;
};

}  // namespace

std::string_view buttonName(std::string_view objectName) {
  for (const Named& n : kButtonNames)
    if (n.object == objectName) return n.name;
  return {};
}

std::string describeScreen(const eng::Engine& engine) {
  Walker w(engine);
  engine.forEachRoot([&w](const eng::Object& r) { w.visit(r, w.screen_); });
  json doc = {{"page", engine.currentPage()}, {"items", std::move(w.items)}};
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace web
