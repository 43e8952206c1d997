/*
 * Maps between byte offsets in a label's text and canvas positions. The constructor takes the
 * label's face, scale and edges once, and the other methods only read that snapshot. The text is a
 * view and the lines may be the label's own, so an instance must not be used after the label
 * changes.
 */
#include "engine/core/field_lines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/text/utf8.h"

namespace eng {

FieldLines::FieldLines(Engine& e, const InputField& f) : fonts_(e.fonts()) {
  const Object* o = f.textComponent;
  label_ = o ? o->tryGet<Text>() : nullptr;
  // The layout stays the empty own_, so the line count is 0 and the guards below return defaults.
  if (!label_) return;
  text_ = label_->text();
  face_ = labelFace(fonts_, e.assets().font(label_->font()), label_->style());
  size_ = static_cast<float>(label_->fontSize());
  const float width = o->size().x;
  const Text::Measured& m = label_->measured();
  // Measured lines are reused only if version, width and face all agree; otherwise the breaks
  // could differ from this text.
  if (m.version == label_->layoutVersion() && m.width == width && m.face == face_)
    lay_ = &m.wrapped;
  else
    fonts_.layout(face_, size_, width, text_, own_);
  const WorldRect r = o->worldRect();
  const Vec3 s = o->worldScale();
  scaleX_ = std::fabs(s.x);
  pitch_ = lay_->lineHeight * std::fabs(s.y) * label_->lineSpacing();
  top_ = r.y1;
  x0_ = r.x0;
  x1_ = r.x1;
  // Relies on Align's values running left, centre, right in threes: 5 % 3 = 2, right.
  horizontal_ = static_cast<int>(label_->alignment()) % 3;
}

size_t FieldLines::lineOf(size_t caret) const {
  const auto& lines = lay_->lines;
  for (size_t i = 0; i < lines.size(); ++i)
    if (caret <= lines[i].end) return i;
  return lines.empty() ? 0 : lines.size() - 1;
}

size_t FieldLines::reach(size_t line) const { return line + 1 >= lineCount() ? text_.size() : end(line); }

float FieldLines::lineLeft(size_t line) const {
  const float w = line < lineCount() ? lay_->lines[line].width * scaleX_ : 0;
  if (horizontal_ == 1) return (x0_ + x1_) * 0.5f - w * 0.5f;
  if (horizontal_ == 2) return x1_ - w;
  return x0_;
}

float FieldLines::xOf(size_t caret) const {
  if (!valid() || lineCount() == 0) return x0_;
  const size_t line = lineOf(caret);
  // A caret in the blank between two lines precedes its line's first byte; the clamp moves it
  // there, giving width 0.
  const size_t from = begin(line), to = std::clamp(caret, from, reach(line));
  return lineLeft(line) + fonts_.measureWidth(face_, size_, text_.substr(from, to - from)) * scaleX_;
}

size_t FieldLines::caretAt(size_t line, float x) const {
  if (!valid() || lineCount() == 0) return 0;
  line = std::min(line, lineCount() - 1);
  const size_t from = begin(line), to = reach(line);
  // Every character boundary of the line, measured in one walk.
  const std::string_view run = text_.substr(from, to - from);
  // Starting with 0 makes the line's start a candidate, and the answer for an empty line.
  std::vector<size_t> ends{0};
  for (size_t i = 0; i < run.size();) {
    text::utf8::next(run, i);
    ends.push_back(i);
  }
  std::vector<float> widths;
  fonts_.measurePrefixes(face_, size_, run, ends, widths);
  const float left = lineLeft(line);
  size_t best = 0;
  // The strict comparison keeps the earlier boundary on a tie.
  for (size_t k = 1; k < ends.size(); ++k)
    if (std::fabs(left + widths[k] * scaleX_ - x) < std::fabs(left + widths[best] * scaleX_ - x)) best = k;
  return from + ends[best];
}

size_t FieldLines::caretAt(Vec2 p) const {
  if (!valid() || lineCount() == 0 || !(pitch_ > 0)) return 0;
  const float below = (top_ - p.y) / pitch_;
  const size_t line = below <= 0 ? 0 : std::min(static_cast<size_t>(below), lineCount() - 1);
  return caretAt(line, p.x);
}

}  // namespace eng
