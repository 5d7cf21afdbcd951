/*
 * Supplies the picker's interface texts in Portuguese as views of literals, which live as long as
 * the program and are not owned by the caller.
 */
#include "picker/src/l10n/app_strings_pt.h"

namespace dapplet {

std::string_view AppStringsPt::cursorColor() const { return "Cor sob o cursor"; }
std::string_view AppStringsPt::noPreview() const { return "Mova o cursor sobre a tela"; }
std::string_view AppStringsPt::copyColor() const { return "Copiar cor"; }
std::string_view AppStringsPt::pickHint() const {
  // One sentence split over two literals: the blank after "para" has to stay, or the joined text
  // reads "paracapturar".
  return "Pressione Espaço — ou clique com o botão esquerdo em qualquer lugar da tela — para "
         "capturar a cor.";
}
std::string_view AppStringsPt::copiedNote() const { return "Copiado para a área de transferência"; }
std::string_view AppStringsPt::keepOnTop() const { return "Manter no topo"; }
// Takes its verb from pickHint() and returns in noHistory(), so the hint, the heading and the
// empty-list text stay consistent.
std::string_view AppStringsPt::historyHeader() const { return "Cores capturadas"; }
std::string_view AppStringsPt::clearHistory() const { return "Limpar histórico"; }
std::string_view AppStringsPt::noHistory() const { return "As cores capturadas aparecerão aqui"; }
std::string_view AppStringsPt::failedTitle() const { return "Não foi possível ler a cor da tela"; }

}  // namespace dapplet
