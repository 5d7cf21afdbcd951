/*
 * Supplies the picker's interface texts in Turkish as views of literals; size() counts encoded
 * bytes rather than letters, so it is no measure of the displayed width.
 */
#include "picker/src/l10n/app_strings_tr.h"

namespace dapplet {

std::string_view AppStringsTr::cursorColor() const { return "İmlecin altındaki renk"; }
std::string_view AppStringsTr::noPreview() const { return "İmleci ekran üzerinde gezdirin"; }
std::string_view AppStringsTr::copyColor() const { return "Rengi kopyala"; }
std::string_view AppStringsTr::pickHint() const {
  return "Renk almak için Boşluk tuşuna basın — ya da ekranın herhangi bir yerine sol tıklayın.";
}
std::string_view AppStringsTr::copiedNote() const { return "Panoya kopyalandı"; }
std::string_view AppStringsTr::keepOnTop() const { return "Üstte tut"; }
// noHistory() opens with the same two words. They use another verb than pickHint(), which speaks
// of taking a colour, so a search for one wording does not find the other.
std::string_view AppStringsTr::historyHeader() const { return "Seçilen renkler"; }
std::string_view AppStringsTr::clearHistory() const { return "Geçmişi temizle"; }
std::string_view AppStringsTr::noHistory() const { return "Seçilen renkler burada görünecek"; }
std::string_view AppStringsTr::failedTitle() const { return "Ekran rengi okunamadı"; }

}  // namespace dapplet
