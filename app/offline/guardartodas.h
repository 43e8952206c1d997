#pragma once
// In the side menu's choice of translation, where the host keeps an offline
// copy (the web page): a button asks it to keep every translation's texts
// now, so that any of them opens without a network. Its caption says what
// is under way; a toast says when it is done or that it failed. Where every
// text lies on the device's own disk there is no such copy and the button
// is not shown.
#include <string>

#include "app/theme/menu_button.h"
#include "engine/core/script.h"
#include "engine/platform/offline.h"

namespace app {

// The host's offline copy, if it has one (provided by the app).
struct OfflineTexts {
  eng::OfflineCopy* copy = nullptr;
};

class guardartodas : public eng::Script {
 public:
  static constexpr const char* kButton = "ButtonGuardarTodas";
  static constexpr const char* kKeep = "Guardar todas offline";
  static constexpr const char* kKeeping = "Guardando…";
  static constexpr const char* kKept = "✓ Todas guardadas";
  static constexpr const char* kDone = "Traduções guardadas para ler offline";
  static constexpr const char* kFailed = "Traduções não guardadas: verifique a conexão";

  void design(const eng::DesignFields& f) override { look = MenuLook::fromDesign(f); }
  void start() override;
  void update() override;

  void Clickguardar();

  MenuLook look;

 private:
  eng::OfflineCopy* copy() const;
  eng::OfflineCopy::State seen_ = eng::OfflineCopy::State::Idle;
};

}  // namespace app
