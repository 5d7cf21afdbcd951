#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace korvel {

// The interface languages, in the order the language menu lists them. Each value's name is its
// two-letter language code.
enum class KorvelLocale { en, ru, id, cs, de, es, fr, it, nl, pl, pt, sv, tr, zh, ja, ko };

inline constexpr std::array<KorvelLocale, 16> kKorvelLocales = {
    KorvelLocale::en, KorvelLocale::ru, KorvelLocale::id, KorvelLocale::cs,
    KorvelLocale::de, KorvelLocale::es, KorvelLocale::fr, KorvelLocale::it,
    KorvelLocale::nl, KorvelLocale::pl, KorvelLocale::pt, KorvelLocale::sv,
    KorvelLocale::tr, KorvelLocale::zh, KorvelLocale::ja, KorvelLocale::ko,
};

// The two-letter code of `locale`; empty for a value outside the enumeration.
constexpr std::string_view korvelLocaleName(KorvelLocale locale) {
  constexpr std::array<std::string_view, 16> kNames = {"en", "ru", "id", "cs", "de", "es",
                                                       "fr", "it", "nl", "pl", "pt", "sv",
                                                       "tr", "zh", "ja", "ko"};
  const auto index = static_cast<std::size_t>(locale);
  return index < kNames.size() ? kNames[index] : std::string_view();
}

}  // namespace korvel
