#pragma once
// The page "Leitura": the reader's look. Four theme tiles (each in its own
// colours), the fonts, three line spacings and the keep-the-screen-on
// switch; a mark under each choice in force. A choice shows in the frame of
// the tap. Its back button and the back key return to the page it was
// opened from.
#include <string>

#include "app/theme/theme_id.h"
#include "engine/core/engine.h"
#include "engine/core/script.h"

namespace app {

class leitura : public eng::Script {
 public:
  static constexpr const char* kPage = "leitura";

  void start() override;
  void update() override;

  // Opens the page from the current one, which its back button returns to.
  static void open(eng::Engine& e);
  // Leaves a page opened over another one ("Leitura", "Capítulos"): back to
  // that page (a reader page reopens its chapter), or home.
  static void goBack(eng::Engine& e);

  static void chooseTheme(theme::Id id);
  static void chooseFont(int32_t letra);
  static void chooseSpacing(int32_t espaco);
  static void toggleScreenOn();

 private:
  // The dyslexic face's tile, whose face the host may bring only when it is
  // chosen: its caption, and whether it wears that face yet.
  std::string laterCaption_;
  bool captionInFace_ = false;
  bool wasWaiting_ = false;
};

}  // namespace app
