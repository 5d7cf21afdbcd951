/*
 * Chooses the set of interface texts for a language and offers it as a provider. One constant
 * object per language stands in a table indexed by the locale's numeric value; appStringsFor()
 * looks it up there, and the provider repeats that lookup when the locale it watches changes. A
 * further language needs both an object and a table entry at the position of its enum value.
 */
#include "picker/src/l10n/app_strings.h"

#include "core/src/app/locale.h"
#include "toolkit/src/state/provider_container.h"

#include <array>
#include <cstddef>

#include "picker/src/l10n/app_strings_cs.h"
#include "picker/src/l10n/app_strings_de.h"
#include "picker/src/l10n/app_strings_en.h"
#include "picker/src/l10n/app_strings_es.h"
#include "picker/src/l10n/app_strings_fr.h"
#include "picker/src/l10n/app_strings_id.h"
#include "picker/src/l10n/app_strings_it.h"
#include "picker/src/l10n/app_strings_ja.h"
#include "picker/src/l10n/app_strings_ko.h"
#include "picker/src/l10n/app_strings_nl.h"
#include "picker/src/l10n/app_strings_pl.h"
#include "picker/src/l10n/app_strings_pt.h"
#include "picker/src/l10n/app_strings_ru.h"
#include "picker/src/l10n/app_strings_sv.h"
#include "picker/src/l10n/app_strings_tr.h"
#include "picker/src/l10n/app_strings_zh.h"

namespace dapplet {
namespace {

// constinit makes the compiler reject an object that would need construction at run time, so
// static initialisers in other source files can already use these.
constinit const AppStringsEn kEn{};
constinit const AppStringsRu kRu{};
constinit const AppStringsId kId{};
constinit const AppStringsCs kCs{};
constinit const AppStringsDe kDe{};
constinit const AppStringsEs kEs{};
constinit const AppStringsFr kFr{};
constinit const AppStringsIt kIt{};
constinit const AppStringsNl kNl{};
constinit const AppStringsPl kPl{};
constinit const AppStringsPt kPt{};
constinit const AppStringsSv kSv{};
constinit const AppStringsTr kTr{};
constinit const AppStringsZh kZh{};
constinit const AppStringsJa kJa{};
constinit const AppStringsKo kKo{};

// In the order of KorvelLocale.
constexpr std::array<const AppStrings*, 16> kByLocale = {
    &kEn, &kRu, &kId, &kCs, &kDe, &kEs, &kFr, &kIt, &kNl, &kPl, &kPt, &kSv, &kTr, &kZh, &kJa, &kKo};

}  // namespace

const AppStrings& appStringsFor(korvel::KorvelLocale locale) {
  // The enum value is the index: 2 gives kId, while 16, or a negative value wrapped to a huge one,
  // falls back to English.
  const auto index = static_cast<std::size_t>(locale);
  return index < kByLocale.size() ? *kByLocale[index] : kEn;
}

const toolkit::Provider<const AppStrings*> appStringsProvider(
    "appStringsProvider", [](toolkit::Ref& ref) -> const AppStrings* {
      // Taking the address is sound because the reference names a static object, not a temporary.
      return &appStringsFor(ref.watch(korvel::korvelLocaleProvider));
    });

}  // namespace dapplet
