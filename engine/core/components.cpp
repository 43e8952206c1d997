#include "engine/core/components.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/text/utf8.h"

namespace eng {

void Component::changed() const {
  if (owner_) owner_->engine().markVisualChange();
}

void Component::setEnabled(bool on) {
  if (enabled_ != on) {
    enabled_ = on;
    changed();
  }
}

void Text::layoutChanged() {
  ++layoutVersion_;
  changed();
}

void Text::setText(std::string v) {
  if (text_ != v) {
    text_ = std::move(v);
    layoutChanged();
  }
}

void Text::setFont(const std::string& v) {
  if (font_ != v) {
    font_ = v;
    layoutChanged();
  }
}

void Text::setFontSize(int v) {
  if (fontSize_ != v) {
    fontSize_ = v;
    layoutChanged();
  }
}

void Text::setStyle(text::Style v) {
  if (style_ != v) {
    style_ = v;
    layoutChanged();
  }
}

void Text::setLineSpacing(float v) {
  if (lineSpacing_ != v) {
    lineSpacing_ = v;
    layoutChanged();
  }
}

void InputField::setText(std::string v) {
  if (characterLimit > 0) {
    // Cut at a character boundary.
    size_t i = 0;
    for (int chars = 0; i < v.size() && chars < characterLimit; ++chars) text::utf8::next(v, i);
    v.resize(i);
  }
  if (text_ != v) {
    text_ = std::move(v);
    changed();
  }
  syncChildren();
}

void InputField::setFocused(bool f) {
  if (focused_ != f) {
    focused_ = f;
    changed();
  }
}

void InputField::syncChildren() {
  if (placeholder)
    if (Text* hint = placeholder->tryGet<Text>()) hint->setEnabled(text_.empty());
  if (textComponent)
    if (Text* shown = textComponent->tryGet<Text>()) shown->setText(text_);
}

void Scrollbar::setValue(float v) {
  if (!std::isfinite(v) || v == value_) return;
  value_ = v;
  changed();
}

}  // namespace eng
