/*
 * Gives the Spanish texts of the picker screen as views of string literals, which need no storage
 * of their own; the instructions use the informal singular, as in "Mueve" and "Pulsa".
 */
#include "picker/src/l10n/app_strings_es.h"

namespace dapplet {

std::string_view AppStringsEs::cursorColor() const { return "Color bajo el cursor"; }
std::string_view AppStringsEs::noPreview() const { return "Mueve el cursor sobre la pantalla"; }
std::string_view AppStringsEs::copyColor() const { return "Copiar color"; }
std::string_view AppStringsEs::pickHint() const {
  // The first literal ends in a space so that the dash and "para" stay apart once joined.
  // "Capturar" returns as "capturados" in both history texts, so change them together.
  return "Pulsa Espacio — o haz clic con el botón izquierdo en cualquier parte de la pantalla — "
         "para capturar el color.";
}
std::string_view AppStringsEs::copiedNote() const { return "Copiado al portapapeles"; }
std::string_view AppStringsEs::keepOnTop() const { return "Siempre visible"; }
std::string_view AppStringsEs::historyHeader() const { return "Colores capturados"; }
std::string_view AppStringsEs::clearHistory() const { return "Borrar historial"; }
std::string_view AppStringsEs::noHistory() const {
  return "Los colores capturados aparecerán aquí";
}
std::string_view AppStringsEs::failedTitle() const {
  return "No se pudo leer el color de la pantalla";
}

}  // namespace dapplet
