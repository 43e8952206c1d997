/*
 * Puts the shared state fields back to their starting values by plain assignments. Not all of them
 * start at zero: espaco and the two rolagem fields start at 1, cor at -1 and telaLigada as true. A
 * shared field added later needs its own line here, or it keeps its old value through a reset.
 */
#include "app/state/state.h"

namespace app::state {

void reset() {
  buttonscap::capitulo = 0;
  // With a count of 0, gettext::bget turns any stored chapter into index 0.
  buttonscap::maxcapitulo = 0;
  Scriptbutton::buttoncapi2 = 0;
  Scriptbutton::versi = 0;
  pagina2::fram = 0;
  pagina2::valores = 0;
  pagina2::fonte = 0;
  pagina2::atualist.reset();
  pagina2::atualcap = 0;
  pagina2::compartdict = SelectionMap{};
  pagina2::contar = 0;
  share2::compartilhamento = false;
  share2::compartilhar.clear();
  share2::trava = 0;
  botaonoturno::liga = false;
  ligado::acion = false;
  leitura::temaDia = theme::Id::Claro;
  leitura::temaNoite = theme::Id::Noturno;
  leitura::letra = 0;
  leitura::espaco = 1;
  leitura::telaLigada = true;
  leitura::escolhido = false;
  leitura::voltar.clear();
  leitura::lugares.clear();
  leitura::manter.reset();
  settext::tempo = 0;
  settext::relogio = 0;
  AdsScript::tempomuda = 0;
  AdsScript::mostrando = false;
  AdsScript::instance = nullptr;
  pagina1::capitulo = 0;
  pagina1::maxcapitulo = 0;
  pagina0::fram = 0;
  pagina0::valores = 0;
  buscar::versiculo = 0;
  buscar::marcas.clear();
  buscar::texto.clear();
  buscar::palavras.clear();
  buscar::rolagem = 1;
  destacar::versos.clear();
  anotacoes::tipo = 0;
  anotacoes::cor = -1;
  anotacoes::rolagem = 1;
  comparar::aberto = false;
  comparar::versos.clear();
  paralelo::versao.clear();
  nota::verso = {};
  marcarversiculo::verso = {};
}

}  // namespace app::state
