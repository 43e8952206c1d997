#include "app/scripts.h"

#include "app/reader/buttonscap.h"
#include "app/reader/pagina2.h"
#include "app/shell/Scriptbutton.h"
#include "app/theme/ligado.h"

namespace app {

void registerScripts(eng::ScriptRegistry& r) {
  r.add<pagina2>("pagina2");
  r.add<buttonscap>("buttonscap");
  r.add<Scriptbutton>("Scriptbutton");
  r.add<ligado>("ligado");
}

}  // namespace app
