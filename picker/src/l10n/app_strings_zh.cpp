/*
 * Supplies the picker's interface texts in Chinese as views of literals, valid for the whole run
 * and independent of the object.
 */
#include "picker/src/l10n/app_strings_zh.h"

namespace dapplet {

std::string_view AppStringsZh::cursorColor() const { return "光标下的颜色"; }
std::string_view AppStringsZh::noPreview() const { return "将光标移到屏幕上"; }
std::string_view AppStringsZh::copyColor() const { return "复制颜色"; }
std::string_view AppStringsZh::pickHint() const {
  // Uses full-width punctuation and no blanks between words, so line breaking cannot rely on
  // spaces.
  return "按空格键，或在屏幕任意位置单击鼠标左键，即可取色。";
}
std::string_view AppStringsZh::copiedNote() const { return "已复制到剪贴板"; }
std::string_view AppStringsZh::keepOnTop() const { return "窗口置顶"; }
std::string_view AppStringsZh::historyHeader() const { return "取色记录"; }
std::string_view AppStringsZh::clearHistory() const { return "清除历史记录"; }
// Opens with the exact text of historyHeader(), so the two change together.
std::string_view AppStringsZh::noHistory() const { return "取色记录会显示在这里"; }
std::string_view AppStringsZh::failedTitle() const { return "无法读取屏幕颜色"; }

}  // namespace dapplet
