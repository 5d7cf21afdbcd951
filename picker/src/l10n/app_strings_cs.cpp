/*
 * Gives the Czech texts of the picker screen as views of string literals, which stay valid for the
 * whole run; the instructions use the polite plural form of address.
 */
#include "picker/src/l10n/app_strings_cs.h"

namespace dapplet {

std::string_view AppStringsCs::cursorColor() const { return "Barva pod kurzorem"; }
std::string_view AppStringsCs::noPreview() const { return "Přejeďte kurzorem po obrazovce"; }
std::string_view AppStringsCs::copyColor() const { return "Kopírovat barvu"; }
std::string_view AppStringsCs::pickHint() const {
  // The two literals join into one sentence, so the space after "barvu" must stay. The verb
  // "odeberte" matches "Odebrané barvy" in the history texts.
  return "Stiskněte mezerník — nebo klikněte levým tlačítkem kdekoliv na obrazovce — a barvu "
         "odeberte.";
}
std::string_view AppStringsCs::copiedNote() const { return "Zkopírováno do schránky"; }
std::string_view AppStringsCs::keepOnTop() const { return "Vždy navrchu"; }
std::string_view AppStringsCs::historyHeader() const { return "Odebrané barvy"; }
std::string_view AppStringsCs::clearHistory() const { return "Vymazat historii"; }
std::string_view AppStringsCs::noHistory() const { return "Odebrané barvy se zobrazí zde"; }
std::string_view AppStringsCs::failedTitle() const {
  return "Barvu obrazovky se nepodařilo načíst";
}

}  // namespace dapplet
