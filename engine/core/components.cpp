/*
 * Keeps component state and tells the engine, through the owner object, when a change needs
 * painting; setting a value already held skips that. The input field does the main work: it holds
 * UTF-8 text and a caret as a byte offset, which must stay on a character's first byte or at the
 * end. Its edits then copy the text into the linked label and enable the placeholder's label only
 * while the text is empty.
 */
#include "engine/core/components.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/text/utf8.h"

namespace eng {

void Component::changed() const {
  if (owner_) owner_->engine().markPainted(*owner_);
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
  // Also done when the text is the same; after a shorter text the old offset could lie past the
  // end.
  setCaret(text_.size());
  syncChildren();
}

namespace {

size_t countChars(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) text::utf8::next(s, i);
  return n;
}

}  // namespace

bool InputField::insert(std::string_view utf8) {
  // Whole characters, as many as the limit leaves room for.
  size_t room = characterLimit > 0 ? static_cast<size_t>(characterLimit) : SIZE_MAX;
  const size_t have = countChars(text_);
  // Guards the unsigned subtraction. With a limit of 5 and 4 characters present, "xy" has room for
  // one: "x" goes in and the result is false.
  room = have >= room ? 0 : room - have;
  size_t end = 0;
  for (size_t n = 0; end < utf8.size() && n < room; ++n) text::utf8::next(utf8, end);
  if (end > 0) {
    text_.insert(caret_, utf8.substr(0, end));
    caret_ += end;
    reveal_ = true;
    changed();
    syncChildren();
  }
  return end == utf8.size();
}

void InputField::eraseBeforeCaret() {
  if (caret_ == 0) return;
  const size_t from = text::utf8::lastStart(std::string_view(text_).substr(0, caret_));
  text_.erase(from, caret_ - from);
  caret_ = from;
  reveal_ = true;
  changed();
  syncChildren();
}

void InputField::moveCaret(int characters) {
  size_t at = caret_;
  for (; characters > 0 && at < text_.size(); --characters) text::utf8::next(text_, at);
  for (; characters < 0 && at > 0; ++characters) at = text::utf8::lastStart(std::string_view(text_).substr(0, at));
  setCaret(at);
}

// Expects a character boundary, which placeCaret finds first for an arbitrary offset. The reveal
// is asked for even when the caret stays.
void InputField::setCaret(size_t at) {
  at = std::min(at, text_.size());
  reveal_ = true;
  if (caret_ != at) {
    caret_ = at;
    changed();
  }
}

void InputField::placeCaret(size_t at) {
  at = std::min(at, text_.size());
  // Back over continuation bytes to the character's first byte.
  while (at > 0 && at < text_.size() && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) --at;
  setCaret(at);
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
  // NaN differs even from itself, so without the first test it would count as a change on each
  // call.
  if (!std::isfinite(v) || v == value_) return;
  value_ = v;
  changed();
}

}  // namespace eng
