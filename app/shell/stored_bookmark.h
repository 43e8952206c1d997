#pragma once
// The one bookmark as the preferences store keeps it: three keys, a chapter
// index ("capitulo"), the scroll bar's value ("versiculo") and the text size
// ("fonte"). The scripts that save, restore and reopen it read and write it
// through here only.
#include <cstdint>

#include "engine/platform/prefs.h"

namespace app {

class StoredBookmark {
 public:
  static constexpr const char* kChapter = "capitulo";
  static constexpr const char* kPosition = "versiculo";
  static constexpr const char* kSize = "fonte";

  explicit StoredBookmark(eng::Preferences& prefs) : prefs_(prefs) {}

  // A bookmark worth restoring: a chapter was saved and its size would show
  // text (a size that is not a whole number reads as 0).
  bool usable() const { return prefs_.has(kChapter) && size() > 0; }
  int32_t chapter() const { return prefs_.getInt(kChapter); }
  float position() const { return prefs_.getFloat(kPosition); }
  int32_t size() const { return prefs_.getInt(kSize); }

  // Clears the store and sets the three keys, in this order; flushing is the
  // caller's, so it can tell a failed save.
  void replace(int32_t chapterIndex, float scrollValue, int32_t textSize) {
    prefs_.deleteAll();
    prefs_.setInt(kChapter, chapterIndex);
    prefs_.setFloat(kPosition, scrollValue);
    prefs_.setInt(kSize, textSize);
  }

 private:
  eng::Preferences& prefs_;
};

}  // namespace app
