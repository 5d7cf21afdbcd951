#pragma once

#include <string_view>

#include "core/src/app/korvel_locale.h"
#include "toolkit/src/state/provider.h"

namespace dapplet {

// Every word the picker screen shows, in one interface language. One implementation per language,
// without state; the screen joins these with colour notations itself.
class AppStrings {
 public:
  virtual ~AppStrings() = default;

  virtual std::string_view cursorColor() const = 0;  // heading of the preview panel
  virtual std::string_view noPreview() const = 0;    // preview panel while nothing is sampled
  // The notation labels read the same in every language.
  std::string_view hexLabel() const { return "HEX"; }
  std::string_view rgbLabel() const { return "RGB"; }
  std::string_view hslLabel() const { return "HSL"; }
  virtual std::string_view copyColor() const = 0;      // copy button; end of each tile's tooltip
  virtual std::string_view pickHint() const = 0;       // under the copy button
  virtual std::string_view copiedNote() const = 0;     // end of the copy note
  virtual std::string_view keepOnTop() const = 0;      // title of the keep-on-top switch
  virtual std::string_view historyHeader() const = 0;  // heading of the history
  virtual std::string_view clearHistory() const = 0;   // tooltip of the clear-history button
  virtual std::string_view noHistory() const = 0;      // in place of an empty history
  virtual std::string_view failedTitle() const = 0;    // the failure notice
};

// The texts of `locale`; English for a value outside the sixteen languages. The objects live for
// the whole process.
const AppStrings& appStringsFor(korvel::KorvelLocale locale);

// The picker texts of the interface language; replaced, and the screen rebuilt, whenever the
// language changes. The objects are constants that live as long as the program.
extern const toolkit::Provider<const AppStrings*> appStringsProvider;

}  // namespace dapplet
