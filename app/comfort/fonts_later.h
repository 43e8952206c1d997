#pragma once
// A reading face the host brings only when the reader chooses it (the web
// page fetches OpenDyslexic then; natively every face is on disk). Its tile
// on "Leitura" is offered all the same; the choice waits for the face and is
// taken once it is in.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/engine.h"

namespace app::comfort {

struct FontsLater {
  // Whether the host can bring a family's face (empty: it brings none).
  std::function<bool(const std::string& family)> offers;
  // Asks the host for it; the host calls fontArrived once its files are in
  // the fonts folder (or could not be fetched).
  std::function<void(const std::string& family)> fetch;
  int32_t waiting = -1;  // the font choice waiting for its face; -1 none
};

// Whether a font choice's tile is shown: its face is at hand, or the host
// can bring it.
bool fontOffered(const eng::Engine& e, int32_t letra);
// Takes a font choice and keeps it: at once when its face is at hand, else
// once the host has brought it.
void chooseFontWhenAtHand(eng::Engine& e, int32_t letra);
// The host brought the faces of `family` (or, with a problem, could not).
void fontArrived(eng::Engine& e, const std::string& family, const std::string& problem);

// What the tile of a choice waiting for its face says.
inline constexpr const char* kFontWaiting = "Carregando…";
inline constexpr const char* kFontNotFetched = "Fonte não carregada: verifique a conexão";

}  // namespace app::comfort
