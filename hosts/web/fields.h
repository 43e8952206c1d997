#pragma once
// The app's input fields as the page presents them: the keyboard a phone
// shows for each and the name a screen reader says, by the field's purpose.
#include <string_view>

namespace web {

struct FieldKind {
  std::string_view field;
  std::string_view name;  // accessible name, in Portuguese
  bool numeric;           // the number pad, else the text keyboard
};

// The home page's chapter entry and the reader's go-to panel take a chapter
// number; the note and the verse bookmark's label take text; any other (the
// book search) takes words.
inline const FieldKind& fieldKind(std::string_view objectName) {
  static constexpr FieldKind kNumbers[] = {{"InputFieldprocurar", "Número do capítulo", true},
                                           {"InputField", "Número do capítulo", true}};
  static constexpr FieldKind kTexts[] = {{"InputFieldnota", "Nota", false},
                                         {"InputFieldmarcador", "Nome do marcador", false}};
  static constexpr FieldKind kWords{"", "Buscar no livro", false};
  for (const FieldKind& k : kNumbers)
    if (objectName == k.field) return k;
  for (const FieldKind& k : kTexts)
    if (objectName == k.field) return k;
  return kWords;
}

}  // namespace web
