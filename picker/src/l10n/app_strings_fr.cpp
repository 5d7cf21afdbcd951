/*
 * Gives the French texts of the picker screen as views of string literals; the instructions use
 * the "vous" form, and apostrophes are the typographic ’ rather than the ASCII one.
 */
#include "picker/src/l10n/app_strings_fr.h"

namespace dapplet {

std::string_view AppStringsFr::cursorColor() const { return "Couleur sous le curseur"; }
std::string_view AppStringsFr::noPreview() const { return "Déplacez le curseur sur l’écran"; }
std::string_view AppStringsFr::copyColor() const { return "Copier la couleur"; }
std::string_view AppStringsFr::pickHint() const {
  // The space that ends the first literal separates "pour" from "prélever" after joining.
  // "Prélever" is the verb behind "prélevées" in the history heading and the empty-history text.
  return "Appuyez sur Espace — ou cliquez avec le bouton gauche n’importe où à l’écran — pour "
         "prélever la couleur.";
}
std::string_view AppStringsFr::copiedNote() const { return "Copié dans le presse-papiers"; }
std::string_view AppStringsFr::keepOnTop() const { return "Toujours au premier plan"; }
std::string_view AppStringsFr::historyHeader() const { return "Couleurs prélevées"; }
std::string_view AppStringsFr::clearHistory() const { return "Effacer l’historique"; }
std::string_view AppStringsFr::noHistory() const {
  return "Les couleurs prélevées apparaîtront ici";
}
std::string_view AppStringsFr::failedTitle() const {
  return "Impossible de lire la couleur de l’écran";
}

}  // namespace dapplet
