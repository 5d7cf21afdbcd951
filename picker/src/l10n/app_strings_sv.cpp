/*
 * Supplies the picker's interface texts in Swedish, returning views of literals that depend on no
 * member and can be held for the whole run.
 */
#include "picker/src/l10n/app_strings_sv.h"

namespace dapplet {

std::string_view AppStringsSv::cursorColor() const { return "Färg under markören"; }
std::string_view AppStringsSv::noPreview() const { return "Flytta markören över skärmen"; }
std::string_view AppStringsSv::copyColor() const { return "Kopiera färgen"; }
std::string_view AppStringsSv::pickHint() const {
  // Keep the blank at the end of the first literal: the pieces are joined as they stand, and
  // "hämta" would otherwise touch "färgen".
  return "Tryck på mellanslag — eller vänsterklicka var som helst på skärmen — för att hämta "
         "färgen.";
}
std::string_view AppStringsSv::copiedNote() const { return "Kopierat till urklipp"; }
std::string_view AppStringsSv::keepOnTop() const { return "Alltid överst"; }
std::string_view AppStringsSv::historyHeader() const { return "Hämtade färger"; }
std::string_view AppStringsSv::clearHistory() const { return "Rensa historiken"; }
// Shares its opening words with historyHeader() and its verb with pickHint(), so reword them as a
// set.
std::string_view AppStringsSv::noHistory() const { return "Hämtade färger visas här"; }
std::string_view AppStringsSv::failedTitle() const { return "Kunde inte läsa skärmfärgen"; }

}  // namespace dapplet
