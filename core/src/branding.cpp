/*
 * Draws the maker's mark with its corners and letter scaled from `size`, inside a Builder so that
 * the colours come from the theme of the place where it is shown.
 */
#include "core/src/branding.h"

#include "toolkit/src/core/paint.h"
#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/align.h"
#include "toolkit/src/widgets/decorated_box.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/text.h"

namespace korvel {

toolkit::ViewPtr KorvelLogo(float size) {
  return toolkit::make<toolkit::Builder>([size](toolkit::BuildContext& context) {
    const auto& colors = toolkit::themeOf(context).colors;
    toolkit::BoxDecoration box;
    // At size 26, as in the shell's header, the radius is 7.28 and the letter below 16.12.
    box.radius = 0.28f * size;
    box.gradient =
        toolkit::Paint::linear({0, 0}, {size, size}, {{0, colors.primary}, {1, colors.tertiary}});
    box.clip = true;
    toolkit::TextStyle letter;
    letter.size = 0.62f * size;
    letter.weight = 800;
    // Keeps the line as tall as the letter's size, so that extra line spacing does not push the
    // letter off centre.
    letter.lineHeight = 1;
    letter.color = colors.onPrimary;
    return toolkit::SizedBox(
        size, size,
        toolkit::DecoratedBox(box, toolkit::Center(toolkit::Text(
                                       toolkit::TextProps{.text = "K",
                                                          .style = letter,
                                                          .maxLines = 1,
                                                          .align = toolkit::TextAlign::kCenter}))));
  });
}

}  // namespace korvel
