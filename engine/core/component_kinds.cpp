/*
 * Turns the components of a page design into live ones, and live ones into fields of the headless
 * dump, driven by a constant table with one row per kind. A row's load function adds the component
 * to its object and sets what the design gives, checking asset names and enum words on the way.
 * Its link function, where there is one, must run later, once the page's objects exist, because it
 * looks them up by name. The dump functions read the component alone, so they show its current
 * state rather than the design.
 */
#include "engine/core/component_kinds.h"

#include <array>
#include <stdexcept>

#include "engine/core/enum_names.h"
#include "engine/core/object.h"
#include "engine/platform/float_text.h"

namespace eng {

// where_ refers to the caller's string, which must outlive the reader; the message carries what it
// holds at the moment of the throw.
void DesignReader::fail(const std::string& what) const { throw std::runtime_error(where_ + ": " + what); }

// Returns the name, not the asset: the lookup only proves that the asset exists, so a misspelt
// name throws while the page is loading.
std::string DesignReader::sprite(const Json& v) const {
  std::string n = v.get<std::string>();
  if (!assets_.sprite(n)) fail("unknown sprite \"" + n + "\"");
  return n;
}

std::string DesignReader::font(const Json& v) const {
  std::string n = v.get<std::string>();
  if (!assets_.font(n)) fail("unknown font asset \"" + n + "\"");
  return n;
}

std::string DesignReader::material(const Json& v) const {
  std::string n = v.get<std::string>();
  if (!assets_.material(n)) fail("unknown font material \"" + n + "\"");
  return n;
}

// An absent key gives null, but a key with an unknown name throws, so a misspelt link cannot pass
// as one left out. The first match in made_ wins when two objects share a name.
Object* DesignLinker::object(const Json& design, const char* key) const {
  if (!design.contains(key)) return nullptr;
  std::string n = design[key].get<std::string>();
  for (Object* o : made_)
    if (o->name() == n) return o;
  throw std::runtime_error(where_ + ": " + key + " names no object \"" + n + "\" of this page");
}

namespace {

// Floats as their shortest decimal form, so 0.1f dumps as 0.1.
double clean(float f) { return floatAsDouble(f); }
Json color(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }

template <class E, size_t N>
E named(const Named<E> (&table)[N], const Json& v, const char* what, const DesignReader& in) {
  return parseNamed(table, v.get<std::string>(), what, in.where());
}

// --- text label ---------------------------------------------------------------

Component& loadText(Object& o, const Json& c, const DesignReader& in) {
  // Apart from the text, which becomes empty when its key is missing, a key left out keeps the
  // value the new component was made with.
  auto& t = o.add<Text>();
  t.setText(c.value("text", ""));
  if (c.contains("font")) t.setFont(in.font(c["font"]));
  if (c.contains("size")) t.setFontSize(designInt(c["size"]));
  if (c.contains("style")) t.setStyle(named(kFontStyleNames, c["style"], "font style", in));
  if (c.contains("color")) t.setColor(in.color(c["color"]));
  if (c.contains("align")) t.setAlignment(named(kAlignNames, c["align"], "alignment", in));
  if (c.contains("alignByGeometry")) t.setAlignByGeometry(c["alignByGeometry"].get<bool>());
  if (c.contains("overflow")) t.setVerticalOverflow(named(kOverflowNames, c["overflow"], "overflow", in));
  if (c.contains("lineSpacing")) t.setLineSpacing(c["lineSpacing"].get<float>());
  if (c.contains("raycast")) t.setRaycastTarget(c["raycast"].get<bool>());
  return t;
}

void dumpText(const Component& c, Json& j) {
  // The cast is unchecked: c must be of the kind whose row holds this function, as for the other
  // dump and link functions.
  const auto& t = static_cast<const Text&>(c);
  j["text"] = t.text();
  j["fontSize"] = t.fontSize();
  // Only Bold and BoldItalic count, so any other style dumps as false.
  j["bold"] = t.style() == text::Style::Bold || t.style() == text::Style::BoldItalic;
  j["textColor"] = color(t.color());
  j["font"] = t.font();
  if (t.lineSpacing() != 1.0f) j["lineSpacing"] = t.lineSpacing();  // shown only when not the usual
  // Marked stretches (found words, highlights) only where there are some.
  if (!t.marks().empty()) {
    Json marks = Json::array();
    for (const TextRange& m : t.marks()) marks.push_back({m.begin, m.end});
    j["marks"] = std::move(marks);
    j["markColor"] = color(t.markColor());
  }
}

// --- image and sprite renderer ---------------------------------------------------

void loadSprite(SpriteComponent& s, const Json& c, const DesignReader& in) {
  // Shared by images and sprite renderers. The sprite's name goes through the reader, so an
  // unknown one throws before it is set.
  if (c.contains("color")) s.setColor(in.color(c["color"]));
  if (c.contains("sprite")) s.setSprite(in.sprite(c["sprite"]));
}

// The caller chooses the key of the colour ("imageColor" or "spriteColor"), while the sprite's
// name goes under "sprite" in both cases and is left out when empty.
void dumpSprite(const SpriteComponent& s, const char* colorKey, Json& j) {
  j[colorKey] = color(s.color());
  if (!s.sprite().empty()) j["sprite"] = s.sprite();
}

Component& loadImage(Object& o, const Json& c, const DesignReader& in) {
  auto& img = o.add<Image>();
  loadSprite(img, c, in);
  if (c.contains("raycast")) img.setRaycastTarget(c["raycast"].get<bool>());
  return img;
}

void dumpImage(const Component& c, Json& j) { dumpSprite(static_cast<const Image&>(c), "imageColor", j); }

Component& loadSpriteRenderer(Object& o, const Json& c, const DesignReader& in) {
  auto& s = o.add<SpriteRenderer>();
  loadSprite(s, c, in);
  return s;
}

void dumpSpriteRenderer(const Component& c, Json& j) {
  dumpSprite(static_cast<const SpriteRenderer&>(c), "spriteColor", j);
}

// --- scrollbar and scroll view ---------------------------------------------------

Component& loadScrollbar(Object& o, const Json& c, const DesignReader& in) {
  // The handle is not set here, as the object it names may not exist yet; linkScrollbar does it.
  auto& s = o.add<Scrollbar>();
  if (c.contains("value")) s.setValue(c["value"].get<float>());
  if (c.contains("size")) s.setSize(c["size"].get<float>());
  if (c.contains("direction")) s.setDirection(named(kScrollDirectionNames, c["direction"], "scrollbar direction", in));
  return s;
}

void linkScrollbar(Component& c, const Json& j, const DesignLinker& in) {
  static_cast<Scrollbar&>(c).handle = in.object(j, "handle");
}

void dumpScrollbar(const Component& c, Json& j) {
  const auto& s = static_cast<const Scrollbar&>(c);
  j["value"] = clean(s.value());
  j["handleSize"] = clean(s.size());
}

Component& loadScrollView(Object& o, const Json& c, const DesignReader& in) {
  auto& s = o.add<ScrollView>();
  if (c.contains("movement")) s.setMovementType(named(kMovementTypeNames, c["movement"], "movement type", in));
  if (c.contains("sensitivity")) s.scrollSensitivity = c["sensitivity"].get<float>();
  return s;
}

void linkScrollView(Component& c, const Json& j, const DesignLinker& in) {
  auto& s = static_cast<ScrollView&>(c);
  // Each of the three may be left out of the design and is then null; a name that matches no
  // object throws.
  s.content = in.object(j, "content");
  s.viewport = in.object(j, "viewport");
  s.verticalScrollbar = in.object(j, "verticalScrollbar");
}

void dumpScrollView(const Component& c, Json& j) {
  // Uses the table loadScrollView parses with, so the dump shows the word a design would give.
  j["movement"] = std::string(nameOf(kMovementTypeNames, static_cast<const ScrollView&>(c).movementType()));
}

// --- rich text ---------------------------------------------------------------------

Component& loadRichText(Object& o, const Json& c, const DesignReader& in) {
  auto& t = o.add<RichText>();
  t.setText(c.value("text", ""));
  if (c.contains("fontAsset")) t.setFontAsset(in.font(c["fontAsset"]));
  if (c.contains("fontMaterial")) t.setFontMaterial(in.material(c["fontMaterial"]));
  if (c.contains("color")) t.setColor(in.color(c["color"]));
  // Unlike the plain label's size, which goes through designInt, this one is read as a float.
  if (c.contains("size")) t.setFontSize(c["size"].get<float>());
  if (c.contains("align")) t.setAlignment(named(kAlignNames, c["align"], "alignment", in));
  return t;
}

void dumpRichText(const Component& c, Json& j) {
  const auto& r = static_cast<const RichText&>(c);
  j["richText"] = r.text();
  j["fontAsset"] = r.fontAsset();
  j["fontMaterial"] = r.fontMaterial();
  j["richColor"] = color(r.color());
}

// --- button ------------------------------------------------------------------------

Component& loadButton(Object& o, const Json& c, const DesignReader& in) {
  auto& b = o.add<Button>();
  if (c.contains("interactable")) b.setInteractable(c["interactable"].get<bool>());
  if (c.contains("colors")) {
    // Starts from ColorBlock's defaults, not from the button's present colours: a design giving
    // only "pressed" sets that one and leaves the other four at the defaults. Without "colors",
    // setColors is not called at all.
    ColorBlock cb;
    const Json& cc = c["colors"];
    if (cc.contains("normal")) cb.normal = in.color(cc["normal"]);
    if (cc.contains("highlighted")) cb.highlighted = in.color(cc["highlighted"]);
    if (cc.contains("pressed")) cb.pressed = in.color(cc["pressed"]);
    if (cc.contains("selected")) cb.selected = in.color(cc["selected"]);
    if (cc.contains("disabled")) cb.disabled = in.color(cc["disabled"]);
    b.setColors(cb);
  }
  return b;
}

// The object whose image takes the tint, when not the button's own.
void linkButton(Component& c, const Json& j, const DesignLinker& in) {
  static_cast<Button&>(c).target = in.object(j, "target");
}

void dumpButton(const Component& c, Json& j) { j["interactable"] = static_cast<const Button&>(c).interactable(); }

// --- input field -------------------------------------------------------------------

Component& loadInputField(Object& o, const Json& c, const DesignReader&) {
  auto& f = o.add<InputField>();
  // Set before linkInputField gives the text, since setText cuts to this limit: with 3, "abcd"
  // becomes "abc".
  if (c.contains("characterLimit")) f.characterLimit = designInt(c["characterLimit"]);
  if (c.contains("multiLine")) f.multiLine = c["multiLine"].get<bool>();
  return f;
}

// The text is set once the labels it shows in are linked.
void linkInputField(Component& c, const Json& j, const DesignLinker& in) {
  auto& f = static_cast<InputField&>(c);
  f.placeholder = in.object(j, "placeholder");
  f.textComponent = in.object(j, "textComponent");
  f.submit = in.object(j, "submit");
  // Called even for an empty text, because setText also refreshes the linked labels: the
  // placeholder's label is enabled and the text label emptied.
  f.setText(j.value("text", ""));
}

void dumpInputField(const Component& c, Json& j) { j["inputText"] = static_cast<const InputField&>(c).text(); }

// --- layout and markers --------------------------------------------------------------

Component& loadSizeFitter(Object& o, const Json& c, const DesignReader& in) {
  auto& f = o.add<SizeFitter>();
  if (c.contains("vertical")) f.setVerticalFit(named(kFitModeNames, c["vertical"], "fit mode", in));
  return f;
}

// Takes nothing from the design; the key's presence alone adds the component.
Component& loadRenderer(Object& o, const Json&, const DesignReader&) { return o.add<Renderer>(); }

// Rows in ComponentKind order, which is the order the dump writes fields in.
constexpr ComponentKindInfo kRows[] = {
    {ComponentKind::Text, "text", "text label", Paint::Label, loadText, nullptr, dumpText},
    {ComponentKind::Image, "image", "image", Paint::Sprite, loadImage, nullptr, dumpImage},
    {ComponentKind::Scrollbar, "scrollbar", "scrollbar", Paint::None, loadScrollbar, linkScrollbar, dumpScrollbar},
    {ComponentKind::RichText, "richText", "rich text label", Paint::Label, loadRichText, nullptr, dumpRichText},
    {ComponentKind::Button, "button", "button", Paint::None, loadButton, linkButton, dumpButton},
    {ComponentKind::InputField, "inputField", "input field", Paint::None, loadInputField, linkInputField,
     dumpInputField},
    {ComponentKind::ScrollView, "scrollView", "scroll view", Paint::None, loadScrollView, linkScrollView,
     dumpScrollView},
    {ComponentKind::SpriteRenderer, "spriteRenderer", "sprite renderer", Paint::Sprite, loadSpriteRenderer, nullptr,
     dumpSpriteRenderer},
    {ComponentKind::SizeFitter, "sizeFitter", "size fitter", Paint::None, loadSizeFitter, nullptr, nullptr},
    {ComponentKind::Renderer, "renderer", "renderer", Paint::None, loadRenderer, nullptr, nullptr},
    {ComponentKind::Script, "scripts", "script", Paint::None, nullptr, nullptr, nullptr},
};

// Compares each row's kind with its index, then the row count with the number of kinds. Swapping
// two rows fails the loop; leaving out the last one passes it and fails the count.
constexpr bool rowsInKindOrder() {
  for (size_t i = 0; i < std::size(kRows); ++i)
    if (static_cast<size_t>(kRows[i].kind) != i) return false;
  return std::size(kRows) == kComponentKindCount;
}
static_assert(rowsInKindOrder(), "one row per component kind, in ComponentKind order");

}  // namespace

std::span<const ComponentKindInfo> componentKinds() { return kRows; }

// No bounds check: k must be one of the kinds in the table. The static_assert above makes its
// number the index of its row.
const ComponentKindInfo& componentKind(ComponentKind k) { return kRows[static_cast<size_t>(k)]; }

// Exact, case-sensitive match, row by row. The pointer refers to the constant table, so it stays
// valid and must not be freed.
const ComponentKindInfo* componentKindForKey(std::string_view designKey) {
  for (const ComponentKindInfo& row : kRows)
    if (row.designKey == designKey) return &row;
  return nullptr;
}

}  // namespace eng
