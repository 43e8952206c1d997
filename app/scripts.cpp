/*
 * Binds names to script classes so that a page design can ask for a script by text. Each entry
 * pairs a class with a string spelled like it, and the template argument needs the complete class,
 * which is why each script's header is included above. The function only fills the registry it is
 * given and touches no shared state.
 */
#include "app/scripts.h"

#include "app/ads/AdsScript.h"
#include "app/annotations/acoes.h"
#include "app/annotations/anotacoes.h"
#include "app/annotations/destacar.h"
#include "app/annotations/destaques.h"
#include "app/annotations/historico.h"
#include "app/annotations/marcarversiculo.h"
#include "app/annotations/marcasnota.h"
#include "app/annotations/nota.h"
#include "app/comfort/abrircapitulos.h"
#include "app/comfort/botaoleitura.h"
#include "app/comfort/capitulos.h"
#include "app/comfort/escala.h"
#include "app/comfort/largura.h"
#include "app/comfort/leitura.h"
#include "app/comfort/lugar.h"
#include "app/comfort/menucapitulos.h"
#include "app/comfort/progresso.h"
#include "app/comfort/recentes.h"
#include "app/comfort/sistema.h"
#include "app/comfort/tamanho.h"
#include "app/compare/comparar.h"
#include "app/listen/ouvir.h"
#include "app/offline/guardartodas.h"
#include "app/parallel/paralela.h"
#include "app/reader/buttonscap.h"
#include "app/reader/pagina2.h"
#include "app/reader/procurar.h"
#include "app/search/buscar.h"
#include "app/search/irversiculo.h"
#include "app/search/temabusca.h"
#include "app/share/share1.h"
#include "app/share/share2.h"
#include "app/shell/Scriptbutton.h"
#include "app/shell/abrirpagina.h"
#include "app/shell/buttons.h"
#include "app/shell/gettext.h"
#include "app/shell/loading.h"
#include "app/shell/scape.h"
#include "app/shell/settext.h"
#include "app/siblings/pagina0.h"
#include "app/siblings/pagina1.h"
#include "app/theme/botaonoturno.h"
#include "app/theme/ligado.h"
#include "app/theme/modonoturno.h"
#include "app/theme/mudarcor.h"
#include "app/translation/traducao.h"

namespace app {

// The string is the link to the page designs, not the C++ name: a class can be renamed as long as
// its string stays, while a changed string no longer matches designs that use the old one. A new
// script needs its include and one entry here, under a string no other entry has.
void registerScripts(eng::ScriptRegistry& r) {
  r.add<pagina2>("pagina2");
  // Steers pagina2 without a reference to it: both work on the shared chapter index and stage
  // counter, as procurar does too.
  r.add<buttonscap>("buttonscap");
  r.add<Scriptbutton>("Scriptbutton");
  r.add<ligado>("ligado");
  r.add<AdsScript>("AdsScript");
  r.add<loading>("loading");
  // This names a script. The same word given to loadPage(), as buscar does, names a page, so
  // changing one does not change the other.
  r.add<pagina1>("pagina1");
  r.add<pagina0>("pagina0");
  r.add<mudarcor>("mudarcor");
  r.add<modonoturno>("modonoturno");
  r.add<botaonoturno>("botaonoturno");
  r.add<share1>("share1");
  r.add<share2>("share2");
  r.add<procurar>("procurar");
  r.add<scape>("scape");
  r.add<buttons>("buttons");
  r.add<gettext>("gettext");
  r.add<settext>("settext");
  r.add<buscar>("buscar");
  r.add<temabusca>("temabusca");
  r.add<irversiculo>("irversiculo");
  r.add<acoes>("acoes");
  r.add<destacar>("destacar");
  r.add<destaques>("destaques");
  r.add<historico>("historico");
  r.add<anotacoes>("anotacoes");
  r.add<nota>("nota");
  r.add<marcarversiculo>("marcarversiculo");
  r.add<marcasnota>("marcasnota");
  r.add<traducao>("traducao");
  r.add<guardartodas>("guardartodas");
  r.add<comparar>("comparar");
  r.add<paralela>("paralela");
  r.add<ouvir>("ouvir");
  r.add<leitura>("leitura");
  r.add<botaoleitura>("botaoleitura");
  r.add<abrirpagina>("abrirpagina");
  r.add<capitulos>("capitulos");
  r.add<abrircapitulos>("abrircapitulos");
  r.add<lugar>("lugar");
  r.add<largura>("largura");
  // pagina2 also calls this class's static shownSize() while it builds rows, so the class is
  // needed there apart from its use as a script.
  r.add<escala>("escala");
  r.add<tamanho>("tamanho");
  r.add<sistema>("sistema");
  r.add<progresso>("progresso");
  r.add<recentes>("recentes");
  r.add<menucapitulos>("menucapitulos");
}

}  // namespace app
