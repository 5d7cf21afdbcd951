/*
 * Builds a divider and a card, reading the theme inside a Builder so that the values come from the
 * place where the view is built.
 */
#include "toolkit/src/widgets/card.h"

#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/align.h"
#include "toolkit/src/widgets/decorated_box.h"
#include "toolkit/src/widgets/sized_box.h"

namespace toolkit {

ViewPtr Divider() {
  return make<Builder>([](BuildContext& context) {
    const ThemeData& theme = themeOf(context);
    // The infinite width asks for all that Center offers, and the line of height 1 sits midway in
    // the theme's space.
    return SizedBox(
        std::nullopt, static_cast<float>(theme.divider.space),
        Center(
            SizedBox(kInfinity, 1, DecoratedBox({.color = theme.colors.outlineVariant}, nullptr))));
  });
}

ViewPtr Card(const ViewPtr& child) {
  return make<Builder>([child](BuildContext& context) {
    const CardTheme& card = themeOf(context).card;
    // The border is painted after the clipped child, so it stays visible over it.
    return DecoratedBox({.color = card.fill,
                         .radius = static_cast<float>(card.cornerRadius),
                         .borderColor = card.borderColor,
                         .borderWidth = static_cast<float>(card.borderWidth),
                         .elevation = static_cast<float>(card.elevation),
                         .clip = true},
                        child);
  });
}

}  // namespace toolkit
