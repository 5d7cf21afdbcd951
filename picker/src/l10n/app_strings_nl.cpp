/*
 * Supplies the picker's interface texts in Dutch, each as a view of a literal with static storage,
 * so nothing is allocated and the views outlive the object.
 */
#include "picker/src/l10n/app_strings_nl.h"

namespace dapplet {

std::string_view AppStringsNl::cursorColor() const { return "Kleur onder de cursor"; }
std::string_view AppStringsNl::noPreview() const { return "Beweeg de cursor over het scherm"; }
std::string_view AppStringsNl::copyColor() const { return "Kleur kopiëren"; }
std::string_view AppStringsNl::pickHint() const {
  // The two literals are joined by the compiler; without the blank after "kleur" the text would
  // run together as "kleurop".
  return "Druk op de spatiebalk — of klik met de linkermuisknop ergens op het scherm — om de kleur "
         "op te nemen.";
}
std::string_view AppStringsNl::copiedNote() const { return "Gekopieerd naar het klembord"; }
std::string_view AppStringsNl::keepOnTop() const { return "Altijd op de voorgrond"; }
std::string_view AppStringsNl::historyHeader() const { return "Opgenomen kleuren"; }
std::string_view AppStringsNl::clearHistory() const { return "Geschiedenis wissen"; }
// Repeats the wording of historyHeader(), so both change together.
std::string_view AppStringsNl::noHistory() const { return "Opgenomen kleuren verschijnen hier"; }
std::string_view AppStringsNl::failedTitle() const { return "Kan de schermkleur niet lezen"; }

}  // namespace dapplet
