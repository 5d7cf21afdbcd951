/*
 * Gives the English texts of the picker screen as views of string literals; appStringsFor() also
 * falls back to them for a locale value outside its table.
 */
#include "picker/src/l10n/app_strings_en.h"

namespace dapplet {

std::string_view AppStringsEn::cursorColor() const { return "Colour under the cursor"; }
std::string_view AppStringsEn::noPreview() const { return "Move the cursor over the screen"; }
std::string_view AppStringsEn::copyColor() const { return "Copy colour"; }
std::string_view AppStringsEn::pickHint() const {
  // The left click named here is the press that PickerController turns into a pick, so a change of
  // button there must reach this hint in every language.
  return "Press Space — or left-click anywhere on the screen — to pick.";
}
std::string_view AppStringsEn::copiedNote() const { return "Copied to the clipboard"; }
std::string_view AppStringsEn::keepOnTop() const { return "Keep on top"; }
std::string_view AppStringsEn::historyHeader() const { return "Picked colours"; }
std::string_view AppStringsEn::clearHistory() const { return "Clear history"; }
std::string_view AppStringsEn::noHistory() const { return "Picked colours will appear here"; }
std::string_view AppStringsEn::failedTitle() const { return "Could not read the screen colour"; }

}  // namespace dapplet
