#pragma once

#include <string_view>

#include "toolkit/src/l10n/locale.h"

namespace toolkit {

// The toolkit's own texts: standard tooltips, the About dialog's buttons, the text-selection
// menu and the licence page, in the wording desktop programs of each language use.
struct ToolkitStrings {
  std::string_view moreOptions;   // tooltip of a menu button
  std::string_view viewLicenses;  // About dialog
  std::string_view close;         // About dialog
  std::string_view copy;          // text-selection menu
  std::string_view selectAll;     // text-selection menu
  std::string_view licenses;      // licence page title
  std::string_view back;          // tooltip of the licence page's back button
  std::string_view noLicenses;    // licence page with nothing registered

  // The texts of a language; English for a language without its own.
  static const ToolkitStrings& of(const Locale& locale);
};

}  // namespace toolkit
