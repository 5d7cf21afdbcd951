/*
 * Supplies the picker's interface texts in Korean; every method returns a view of a string
 * literal, so callers may keep the view without copying it or tying it to the object.
 */
#include "picker/src/l10n/app_strings_ko.h"

namespace dapplet {

std::string_view AppStringsKo::cursorColor() const { return "커서 아래의 색상"; }
std::string_view AppStringsKo::noPreview() const { return "커서를 화면 위로 움직이세요"; }
std::string_view AppStringsKo::copyColor() const { return "색상 복사"; }
std::string_view AppStringsKo::pickHint() const {
  return "스페이스 키를 누르거나 화면 아무 곳이나 왼쪽 클릭하여 색상을 추출하세요.";
}
std::string_view AppStringsKo::copiedNote() const { return "클립보드에 복사되었습니다"; }
std::string_view AppStringsKo::keepOnTop() const { return "항상 위에 표시"; }
std::string_view AppStringsKo::historyHeader() const { return "추출한 색상"; }
std::string_view AppStringsKo::clearHistory() const { return "기록 지우기"; }
// Starts with the same words as historyHeader(), and pickHint() uses the same verb, so a new
// wording belongs in all three.
std::string_view AppStringsKo::noHistory() const { return "추출한 색상이 여기에 표시됩니다"; }
std::string_view AppStringsKo::failedTitle() const { return "화면 색상을 읽을 수 없습니다"; }

}  // namespace dapplet
