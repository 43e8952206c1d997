#pragma once
// The actions offered on the verse selection, beside the share panel's send
// button: each is a button in the bar "Panelacoes", shown while at least one
// verse is selected. A tap takes the selection as it is, ends the selection
// as a send does, then runs the action on what was taken.
//
// Adding an action is one row in the table of selection_actions.cpp: its
// button's object name, its caption and its handler. The bar lays out as
// many buttons as the table holds; the web mirror speaks the caption (a
// name in hosts/web/mirror.cpp's table, when there is one, is spoken
// instead).
#include <cstdint>
#include <string>
#include <vector>

#include "app/state/selection_map.h"

namespace eng {
class Engine;
}

namespace app {

// The selection when an action was tapped.
struct Picked {
  std::vector<VerseKey> verses;  // in the order they were selected
  std::string text;              // what a send would have shared
};

struct SelectionAction {
  const char* object;   // the button's object name
  const char* caption;  // the words on it
  void (*run)(eng::Engine& e, const Picked& picked);
};

const std::vector<SelectionAction>& selectionActions();

// "Copiar": the shared text to the clipboard, confirmed with kCopied.
inline constexpr const char* kCopied = "Texto copiado";
inline constexpr const char* kNotCopied = "Não foi possível copiar o texto";
void copyPicked(eng::Engine& e, const Picked& picked);

}  // namespace app
