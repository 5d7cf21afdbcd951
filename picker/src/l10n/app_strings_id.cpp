/*
 * Gives the Indonesian texts of the picker screen as views of string literals, valid for as long
 * as the program runs, so the object behind them holds no data.
 */
#include "picker/src/l10n/app_strings_id.h"

namespace dapplet {

std::string_view AppStringsId::cursorColor() const { return "Warna di bawah kursor"; }
std::string_view AppStringsId::noPreview() const { return "Gerakkan kursor di atas layar"; }
std::string_view AppStringsId::copyColor() const { return "Salin warna"; }
std::string_view AppStringsId::pickHint() const {
  // "Mengambil" shares its root with "diambil" in the history heading and the empty-history text;
  // another word for picking has to replace all three.
  return "Tekan Spasi — atau klik kiri di mana saja pada layar — untuk mengambil warna.";
}
std::string_view AppStringsId::copiedNote() const { return "Disalin ke papan klip"; }
std::string_view AppStringsId::keepOnTop() const { return "Selalu di atas"; }
std::string_view AppStringsId::historyHeader() const { return "Warna yang diambil"; }
std::string_view AppStringsId::clearHistory() const { return "Hapus riwayat"; }
std::string_view AppStringsId::noHistory() const {
  return "Warna yang diambil akan muncul di sini";
}
std::string_view AppStringsId::failedTitle() const { return "Tidak dapat membaca warna layar"; }

}  // namespace dapplet
