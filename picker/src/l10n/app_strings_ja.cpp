/*
 * Gives the Japanese texts of the picker screen as views of string literals, with 取得 as the one
 * word for picking in the hint and the history texts.
 */
#include "picker/src/l10n/app_strings_ja.h"

namespace dapplet {

std::string_view AppStringsJa::cursorColor() const { return "カーソル下の色"; }
std::string_view AppStringsJa::noPreview() const { return "画面上でカーソルを動かしてください"; }
// The view's size counts bytes, not characters: these five characters take 15 bytes in UTF-8.
std::string_view AppStringsJa::copyColor() const { return "色をコピー"; }
std::string_view AppStringsJa::pickHint() const {
  return "スペースキーを押すか、画面のどこかを左クリックすると色を取得します。";
}
std::string_view AppStringsJa::copiedNote() const { return "クリップボードにコピーしました"; }
std::string_view AppStringsJa::keepOnTop() const { return "常に最前面に表示"; }
std::string_view AppStringsJa::historyHeader() const { return "取得した色"; }
std::string_view AppStringsJa::clearHistory() const { return "履歴を消去"; }
std::string_view AppStringsJa::noHistory() const { return "取得した色がここに表示されます"; }
std::string_view AppStringsJa::failedTitle() const { return "画面の色を読み込めませんでした"; }

}  // namespace dapplet
