/*
 * Supplies the picker's interface texts in Russian; the returned views point at literals, so they
 * need no release and remain valid without the object.
 */
#include "picker/src/l10n/app_strings_ru.h"

namespace dapplet {

std::string_view AppStringsRu::cursorColor() const { return "Цвет под курсором"; }
std::string_view AppStringsRu::noPreview() const { return "Наведите курсор на экран"; }
std::string_view AppStringsRu::copyColor() const { return "Скопировать цвет"; }
std::string_view AppStringsRu::pickHint() const {
  // The key is called Space in Latin letters, as in the Russian row of screen_access_strings.cpp;
  // a change here needs the same change there.
  return "Нажмите Space — или щёлкните левой кнопкой в любом месте экрана — чтобы взять цвет.";
}
std::string_view AppStringsRu::copiedNote() const { return "Скопировано в буфер обмена"; }
std::string_view AppStringsRu::keepOnTop() const { return "Поверх всех окон"; }
std::string_view AppStringsRu::historyHeader() const { return "Взятые цвета"; }
std::string_view AppStringsRu::clearHistory() const { return "Очистить историю"; }
// Built on the words of historyHeader(), which this text refers to.
std::string_view AppStringsRu::noHistory() const { return "Взятые цвета появятся здесь"; }
std::string_view AppStringsRu::failedTitle() const { return "Не удалось прочитать цвет экрана"; }

}  // namespace dapplet
