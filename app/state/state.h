#pragma once
// Every class-level field through which the app's scripts talk to each other,
// defined once, with its start value. A field keeps its value for the whole
// run, whatever page is loaded; reset() gives a new run its start values.
//
// Scripts never call each other: one writes a field here in a step, another
// reads it in its own next step.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/state/selection_map.h"
#include "app/theme/theme_id.h"

namespace app {
class AdsScript;
}

namespace app::state {

using ChapterList = std::vector<std::string>;

// Chapter and navigation.
struct buttonscap {
  static inline int32_t capitulo = 0;     // chapter shown on the reader page, 0-based
  static inline int32_t maxcapitulo = 0;  // chapter count; 24 once Scriptbutton started
};

struct Scriptbutton {
  static inline int32_t buttoncapi2 = 0;  // chapter the reader page opens next
  static inline int32_t versi = 0;        // scroll mode of the next build: 0 top, 1 bookmark, 2 keep
};

// Reader page build and verse selection.
struct pagina2 {
  static inline int32_t fram = 0;     // stage counter; 0 requests a rebuild, rests at 4
  static inline int32_t valores = 0;  // entries of the list shown (header included)
  static inline int32_t fonte = 0;    // text size of the verse rows
  // The list shown: the very list the reader page built, kept alive after
  // the page is left until the next reader page replaces it.
  static inline std::shared_ptr<const ChapterList> atualist;
  static inline int32_t atualcap = 0;      // chapter of atualist, 0-based
  static inline SelectionMap compartdict;  // selected (chapter, row) -> verse strings
  static inline int32_t contar = 0;        // selected verses, as last counted
};

struct share2 {
  static inline bool compartilhamento = false;  // the sharing mode is on
  static inline std::string compartilhar;       // the share text being composed
  static inline int32_t trava = 0;              // 1 from a send until the mode is left
};

// Night mode.
struct botaonoturno {
  static inline bool liga = false;  // the flag as toggled by the switch
};

struct ligado {
  static inline bool acion = false;  // the flag as applied, copied every tick
};

// Reading comfort: the themes the night switch chooses between and the
// reader's look, as chosen on the page "Leitura".
struct leitura {
  static inline theme::Id temaDia = theme::Id::Claro;      // shown while the switch is off
  static inline theme::Id temaNoite = theme::Id::Noturno;  // shown while it is on
  static inline int32_t letra = 0;                         // 0 the serif, 1 the sans serif, 2 OpenDyslexic
  static inline int32_t espaco = 1;                        // line spacing step: 0 compact, 1 normal, 2 wide
  static inline bool telaLigada = true;                    // keep the screen on while reading
  static inline bool escolhido = false;  // the reader chose a look: the system's is no longer followed
  static inline std::string voltar;      // the page a page opened over another goes back to
  // Where each chapter (0-based) was read to: the verse row at the top of
  // the text and how far into it (0..1).
  struct Lugar {
    int32_t verse = 0;
    float fraction = 0;
  };
  static inline std::map<int32_t, Lugar> lugares;
  // A place the next build of the chapter shown brings back (a rebuild at
  // another width or text size).
  static inline std::optional<Lugar> manter;
};

// Bookmark feedback.
struct settext {
  static inline float tempo = 0;      // seconds since the last save, while flashing
  static inline int32_t relogio = 0;  // 1 while the flash runs
};

// Loading overlay and ads.
struct AdsScript {
  static inline float tempomuda = 0;                 // 1 while the loading overlay runs
  static inline bool mostrando = false;              // an interstitial shown and not yet closed
  static inline app::AdsScript* instance = nullptr;  // the surviving ad script
};

// Sibling readers.
struct pagina1 {
  static inline int32_t capitulo = 0;     // entry shown by the single-text reader
  static inline int32_t maxcapitulo = 0;  // entry count its buttons wrap at
};

struct pagina0 {
  static inline int32_t fram = 0;     // its own stage counter
  static inline int32_t valores = 0;  // rows of the current build
};

// Word search.
struct buscar {
  static inline int32_t versiculo = 0;  // verse the next reader build brings to the top, 1-based; 0 none
  // The found words of that verse, as byte ranges of its text, marked for a
  // few seconds once it is shown.
  static inline std::vector<std::pair<uint32_t, uint32_t>> marcas;
  static inline std::string texto;  // the verse's text the ranges are of
  // The search page as the reader left it, shown again when it comes back.
  static inline std::string palavras;  // the words typed
  static inline float rolagem = 1;     // the results' scrollbar value (1: the top)
};

// Highlights: the picker opened by the selection's "Destacar".
struct destacar {
  static inline std::vector<VerseKey> versos;  // the verses the picked colour goes to
};

// The page "Anotações" as the reader left it, shown so again.
struct anotacoes {
  static inline int32_t tipo = 0;   // listed: 0 every kind, 1 highlights, 2 notes, 3 bookmarks, 4 the history
  static inline int32_t cor = -1;   // highlights of this colour only (kHighlightColours' index); -1 any
  static inline float rolagem = 1;  // the list's scrollbar value (1: the top)
};

// The "Comparar" panel on the reader page.
struct comparar {
  static inline bool aberto = false;           // the panel is open (the back key closes it)
  static inline std::vector<VerseKey> versos;  // the verses it compares, in the order selected
};

// Parallel reading on the reader page.
struct paralelo {
  static inline std::string versao;  // the translation beside the rows of the reader's build ("": none)
};

// Notes and verse bookmarks: the verse the page "nota" and the page
// "marcador" are opened on.
struct nota {
  static inline VerseKey verso;
};
struct marcarversiculo {
  static inline VerseKey verso;
};

// Start values for a new run.
void reset();

}  // namespace app::state
