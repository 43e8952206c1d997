#pragma once
// The lines of a multi-line input field as its label draws them: which line
// holds the caret, where a point or a move by a line puts it, and where each
// line lies. Built for one use (a key, a tap, the layout pass's scroll to the
// caret) from the lines the layout pass measured, or laid out afresh when
// the label has not been measured at its present text and width.
#include <cstddef>
#include <string_view>

#include "engine/core/types.h"
#include "engine/text/fonts.h"

namespace eng {

class Engine;
class InputField;
class Text;

class FieldLines {
 public:
  FieldLines(Engine& e, const InputField& f);
  // False when the field has no text label to measure.
  bool valid() const { return label_ != nullptr; }

  // The line holding a caret: the first that ends at or after it (a caret
  // just past a line break or a wrap's blank is on the next line).
  size_t lineOf(size_t caret) const;
  size_t lineCount() const { return lay_->lines.size(); }
  // The caret on `line` nearest to canvas x.
  size_t caretAt(size_t line, float x) const;
  // The caret nearest to a canvas point (a line above the text is its first,
  // one below its last).
  size_t caretAt(Vec2 p) const;
  // The canvas x of a caret on its line.
  float xOf(size_t caret) const;
  // The first and last byte of a line.
  size_t begin(size_t line) const { return line < lineCount() ? lay_->lines[line].begin : 0; }
  size_t end(size_t line) const { return line < lineCount() ? lay_->lines[line].end : 0; }
  // Where a caret on the line can go: its end, or the text's end (blanks
  // after the last word included) on the last line.
  size_t reach(size_t line) const;
  // Distance between lines, and a line's top below the label's top, in canvas units.
  float pitch() const { return pitch_; }

 private:
  float lineLeft(size_t line) const;
  text::Fonts& fonts_;
  const Text* label_ = nullptr;
  std::string_view text_;
  text::FaceId face_;
  float size_ = 0;
  float scaleX_ = 1, pitch_ = 0, top_ = 0, x0_ = 0, x1_ = 0;
  int horizontal_ = 0;  // 0 left, 1 centre, 2 right
  text::Layout own_;
  const text::Layout* lay_ = &own_;
};

}  // namespace eng
