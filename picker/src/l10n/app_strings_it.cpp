/*
 * Gives the Italian texts of the picker screen as views of string literals, which outlive any
 * caller; the instructions use the informal singular, as in "Muovi" and "Premi".
 */
#include "picker/src/l10n/app_strings_it.h"

namespace dapplet {

std::string_view AppStringsIt::cursorColor() const { return "Colore sotto il cursore"; }
std::string_view AppStringsIt::noPreview() const { return "Muovi il cursore sullo schermo"; }
std::string_view AppStringsIt::copyColor() const { return "Copia il colore"; }
std::string_view AppStringsIt::pickHint() const {
  // The break falls before the closing dash, so the space after "schermo" is what separates the
  // two once the literals are joined. "Prelevare" matches "prelevati" in the history texts.
  return "Premi Spazio — oppure fai clic con il pulsante sinistro in qualsiasi punto dello schermo "
         "— per prelevare il colore.";
}
std::string_view AppStringsIt::copiedNote() const { return "Copiato negli appunti"; }
std::string_view AppStringsIt::keepOnTop() const { return "Mantieni in primo piano"; }
std::string_view AppStringsIt::historyHeader() const { return "Colori prelevati"; }
std::string_view AppStringsIt::clearHistory() const { return "Cancella cronologia"; }
std::string_view AppStringsIt::noHistory() const { return "I colori prelevati appariranno qui"; }
std::string_view AppStringsIt::failedTitle() const {
  return "Impossibile leggere il colore dello schermo";
}

}  // namespace dapplet
