/*
 * Gives the German texts of the picker screen as views of string literals, so no caller has to own
 * or free them; the instructions address the person formally, with "Sie".
 */
#include "picker/src/l10n/app_strings_de.h"

namespace dapplet {

std::string_view AppStringsDe::cursorColor() const { return "Farbe unter dem Cursor"; }
std::string_view AppStringsDe::noPreview() const {
  return "Bewegen Sie den Cursor über den Bildschirm";
}
std::string_view AppStringsDe::copyColor() const { return "Farbe kopieren"; }
std::string_view AppStringsDe::pickHint() const {
  // The literals are joined without a separator: the space after "dem" keeps it apart from
  // "Bildschirm". "Aufzunehmen" is the same verb as in "Aufgenommene Farben".
  return "Drücken Sie die Leertaste oder klicken Sie mit der linken Maustaste irgendwo auf dem "
         "Bildschirm, um die Farbe aufzunehmen.";
}
std::string_view AppStringsDe::copiedNote() const { return "In die Zwischenablage kopiert"; }
std::string_view AppStringsDe::keepOnTop() const { return "Immer im Vordergrund"; }
std::string_view AppStringsDe::historyHeader() const { return "Aufgenommene Farben"; }
std::string_view AppStringsDe::clearHistory() const { return "Verlauf löschen"; }
std::string_view AppStringsDe::noHistory() const { return "Aufgenommene Farben erscheinen hier"; }
std::string_view AppStringsDe::failedTitle() const {
  return "Bildschirmfarbe konnte nicht gelesen werden";
}

}  // namespace dapplet
