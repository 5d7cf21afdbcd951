/*
 * Supplies the picker's interface texts in Polish; the methods use no state and return views of
 * literals, which stay valid after the object is gone.
 */
#include "picker/src/l10n/app_strings_pl.h"

namespace dapplet {

std::string_view AppStringsPl::cursorColor() const { return "Kolor pod kursorem"; }
std::string_view AppStringsPl::noPreview() const { return "Przesuń kursor po ekranie"; }
std::string_view AppStringsPl::copyColor() const { return "Kopiuj kolor"; }
std::string_view AppStringsPl::pickHint() const {
  // The blank that ends the first literal separates "pobrać" from "kolor" once the compiler joins
  // the two pieces.
  return "Naciśnij spację — albo kliknij lewym przyciskiem w dowolnym miejscu ekranu —, aby pobrać "
         "kolor.";
}
std::string_view AppStringsPl::copiedNote() const { return "Skopiowano do schowka"; }
std::string_view AppStringsPl::keepOnTop() const { return "Zawsze na wierzchu"; }
// The same two words open noHistory(), and both follow the verb of pickHint(), so keep them in
// step.
std::string_view AppStringsPl::historyHeader() const { return "Pobrane kolory"; }
std::string_view AppStringsPl::clearHistory() const { return "Wyczyść historię"; }
std::string_view AppStringsPl::noHistory() const { return "Pobrane kolory pojawią się tutaj"; }
std::string_view AppStringsPl::failedTitle() const {
  return "Nie udało się odczytać koloru ekranu";
}

}  // namespace dapplet
