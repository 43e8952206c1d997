#pragma once
// The UI components. Setters bump the engine's visual version only when a
// value really changes, so a host can skip drawing frames in which themes
// re-applied the same colours.
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scroll_glide.h"
#include "engine/core/swipe.h"
#include "engine/core/types.h"
#include "engine/platform/callback.h"
#include "engine/text/fonts.h"

namespace eng {

class Object;

// In the order of their rows in engine/core/component_kinds.cpp.
enum class ComponentKind : uint8_t {
  Text,
  Image,
  Scrollbar,
  RichText,
  Button,
  InputField,
  ScrollView,
  SpriteRenderer,
  SizeFitter,
  Renderer,
  Script,
};
inline constexpr size_t kComponentKindCount = 11;

class Component {
 public:
  explicit Component(ComponentKind kind) : kind_(kind) {}
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  ComponentKind kind() const { return kind_; }
  Object& object() const { return *owner_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);

 protected:
  void changed() const;  // a visual property changed

 private:
  friend class Object;
  ComponentKind kind_;
  Object* owner_ = nullptr;
  bool enabled_ = true;
};

#define ENG_PROP(Type, name, Setter, init)     \
 public:                                       \
  const Type& name() const { return name##_; } \
  void Setter(const Type& v) {                 \
    if (!(name##_ == v)) {                     \
      name##_ = v;                             \
      changed();                               \
    }                                          \
  }                                            \
                                               \
 private:                                      \
  Type name##_ = init;

// A property that changes how a label wraps: a change also asks the layout
// pass to measure it again.
#define ENG_LAYOUT_PROP(Type, name, Setter, init) \
 public:                                          \
  const Type& name() const { return name##_; }    \
  void Setter(const Type& v) {                    \
    if (!(name##_ == v)) {                        \
      name##_ = v;                                \
      layoutChanged();                            \
    }                                             \
  }                                               \
                                                  \
 private:                                         \
  Type name##_ = init;

// What an image and a sprite renderer both draw: a sprite (empty: a plain
// rectangle) in a colour.
class SpriteComponent : public Component {
 public:
  using Component::Component;
  ENG_PROP(Color, color, setColor, Color{})
  ENG_PROP(std::string, sprite, setSprite, std::string{})
};

class Image : public SpriteComponent {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Image;
  Image() : SpriteComponent(kKind) {}
  ENG_PROP(bool, raycastTarget, setRaycastTarget, true)
};

// A stretch of a label's text, as byte offsets [begin, end).
struct TextRange {
  uint32_t begin = 0;
  uint32_t end = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

enum class Align : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class Overflow : uint8_t { Truncate, Overflow };

// A text label. Its preferred height is measured by the layout pass with the
// real metrics of its font at its size, wrapped at the width of its rect.
class Text : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Text;
  Text() : Component(kKind) {}
  ENG_LAYOUT_PROP(std::string, text, setText, std::string{})
  ENG_LAYOUT_PROP(std::string, font, setFont, std::string{})
  ENG_LAYOUT_PROP(int, fontSize, setFontSize, 14)
  ENG_LAYOUT_PROP(text::Style, style, setStyle, text::Style::Normal)
  ENG_LAYOUT_PROP(float, lineSpacing, setLineSpacing, 1.0f)
  ENG_PROP(Color, color, setColor, (Color{50, 50, 50, 255}))
  ENG_PROP(Align, alignment, setAlignment, Align::UpperLeft)
  ENG_PROP(bool, alignByGeometry, setAlignByGeometry, false)
  ENG_PROP(Overflow, verticalOverflow, setVerticalOverflow, Overflow::Truncate)
  ENG_PROP(bool, raycastTarget, setRaycastTarget, true)
  // Stretches drawn on a highlight of markColor (found words, say).
  ENG_PROP(std::vector<TextRange>, marks, setMarks, std::vector<TextRange>{})
  ENG_PROP(Color, markColor, setMarkColor, (Color{255, 235, 53, 255}))

 public:
  // Bumped whenever something that changes the wrapped layout changes.
  uint32_t layoutVersion() const { return layoutVersion_; }
  // What the layout pass measured (engine-owned): the lines wrapped in
  // `face` at `width`, valid while `version` is the layout version. The
  // renderer draws these lines instead of wrapping again.
  struct Measured {
    uint32_t version = ~0u;
    float width = -1;
    float height = 0;
    text::FaceId face;
    text::Layout wrapped;
  };
  Measured& measured() { return measured_; }
  const Measured& measured() const { return measured_; }

 private:
  void layoutChanged();
  uint32_t layoutVersion_ = 0;
  Measured measured_;
};

// A rich text label: font asset and font material instead of font and style.
class RichText : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::RichText;
  RichText() : Component(kKind) {}
  ENG_PROP(std::string, text, setText, std::string{})
  ENG_PROP(std::string, fontAsset, setFontAsset, std::string{})
  ENG_PROP(std::string, fontMaterial, setFontMaterial, std::string{})
  ENG_PROP(Color, color, setColor, Color{})
  ENG_PROP(float, fontSize, setFontSize, 36.0f)
  ENG_PROP(Align, alignment, setAlignment, Align::MiddleCenter)
};

struct ColorBlock {
  Color normal{255, 255, 255, 255};
  Color highlighted{230, 230, 230, 255};  // hovered by a mouse: a shade, visible on white
  Color pressed{200, 200, 200, 255};
  Color selected{245, 245, 245, 255};
  Color disabled{200, 200, 200, 128};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
  friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

class Button : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Button;
  Button() : Component(kKind) {}
  using Listener = Callback<void()>;
  // Listeners run in the order they were added, each as its own step.
  void addListener(Listener fn) { listeners_.push_back(std::move(fn)); }
  const std::vector<Listener>& listeners() const { return listeners_; }
  ENG_PROP(bool, interactable, setInteractable, true)
  ENG_PROP(ColorBlock, colors, setColors, ColorBlock{})
  // Pressed and hovered states, kept by the input router, for the tint.
  ENG_PROP(bool, pressedNow, setPressedNow, false)
  ENG_PROP(bool, hoveredNow, setHoveredNow, false)
 public:
  // The object whose image takes the tint; empty: the button's own. A button
  // that is a clear hit area over a panel tints the panel.
  ObjectHandle target;

 private:
  std::vector<Listener> listeners_;
};

enum class ScrollDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// Value 0..1 along the track; for a BottomToTop bar 1 is the top. The value
// is stored as written (callers may put it outside 0..1); dragging clamps.
class Scrollbar : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Scrollbar;
  Scrollbar() : Component(kKind) {}
  float value() const { return value_; }
  // A value that is not finite (NaN from a drag to an infinite coordinate,
  // a stored bookmark) is refused: the bar keeps the one it has.
  void setValue(float v);
  ENG_PROP(float, size, setSize, 0.2f)  // fraction of the track the handle covers
  ENG_PROP(ScrollDirection, direction, setDirection, ScrollDirection::BottomToTop)
 public:
  ObjectHandle handle;  // the handle object, moved along the track

 private:
  float value_ = 0.0f;
};

enum class MovementType : uint8_t { Unrestricted, Elastic, Clamped };

class ScrollView : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::ScrollView;
  ScrollView() : Component(kKind) {}
  ENG_PROP(MovementType, movementType, setMovementType, MovementType::Elastic)
 public:
  ObjectHandle content;
  ObjectHandle viewport;           // empty: the scroll view's own rect
  ObjectHandle verticalScrollbar;  // object holding a Scrollbar
  // Canvas units per wheel notch when the content holds no text; with text a
  // notch moves three of its lines.
  float scrollSensitivity = 40.0f;
  Glide glide;  // the content gliding on after a drag
  // Buttons a sideways swipe clicks (engine/core/swipe.h): a swipe to the
  // right the previous one, to the left the next. Empty: no swipes.
  ObjectHandle swipePrevious, swipeNext;
  // Or, on a page with no such buttons, what a swipe does: told the step
  // (Previous or Next), it says whether the page stepped.
  std::function<bool(SwipeStep)> swipeTo;
  float swipeShift = 0;  // how far the content is moved sideways now (canvas units)
  // Where the layout pass last put the content across, and where the app
  // had it: a position the app sets since is the new place to shift from.
  float shiftedX = std::numeric_limits<float>::quiet_NaN(), unshiftedX = 0;
};

// A text input. The hint (placeholder) label is enabled only while the text
// is empty; the rule is applied at every change of the text, at once.
class InputField : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::InputField;
  InputField() : Component(kKind) {}
  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit); the caret goes to its end.
  void setText(std::string v);
  bool focused() const { return focused_; }
  void setFocused(bool f);
  ObjectHandle placeholder;    // object holding the hint Text
  ObjectHandle textComponent;  // object holding the Text that shows text()
  ObjectHandle submit;         // the field's own button, pressed by Enter
  int characterLimit = 0;      // 0: no limit (counted in characters)
  void syncChildren();         // applies text and hint to the child labels

  // A multi-line field (a note): Enter starts a new line, a paste keeps its
  // line breaks, Up and Down move by lines, Home and End go to the ends of
  // the caret's line, and a tap puts the caret where it lands. A scroll view
  // on the field's own object, whose content is the text label, scrolls the
  // text when it is longer than the box, and the layout pass keeps the caret
  // in view after every edit or caret move.
  bool multiLine = false;

  // Editing at the caret, a byte offset on a character boundary.
  size_t caret() const { return caret_; }
  // Inserts what still fits under the limit; returns whether all of it did.
  bool insert(std::string_view utf8);
  void eraseBeforeCaret();
  void moveCaret(int characters);  // negative: towards the start
  void caretToStart() { setCaret(0); }
  void caretToEnd() { setCaret(text_.size()); }
  // The caret to a byte offset, drawn back to the start of its character.
  void placeCaret(size_t at);
  // Set by edits and caret moves; the layout pass scrolls the caret into view.
  bool takeReveal() { return std::exchange(reveal_, false); }

 private:
  void setCaret(size_t at);
  std::string text_;
  size_t caret_ = 0;
  bool focused_ = false;
  bool reveal_ = false;
};

enum class FitMode : uint8_t { Unconstrained, PreferredSize };

class SizeFitter : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::SizeFitter;
  SizeFitter() : Component(kKind) {}
  ENG_PROP(FitMode, verticalFit, setVerticalFit, FitMode::Unconstrained)
};

class SpriteRenderer : public SpriteComponent {
 public:
  static constexpr ComponentKind kKind = ComponentKind::SpriteRenderer;
  SpriteRenderer() : SpriteComponent(kKind) {}
};

// Marker that an object takes part in drawing (the phone engine's canvas
// renderer); it has no settings of its own.
class Renderer : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Renderer;
  Renderer() : Component(kKind) {}
};

#undef ENG_PROP

}  // namespace eng
