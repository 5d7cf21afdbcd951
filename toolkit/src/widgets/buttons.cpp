/*
 * Builds the buttons from the same parts: a Builder reads the theme, a Tappable supplies the
 * interaction state, and its builder wraps the content in a StateLayerBox. One content colour,
 * chosen by whether the button is enabled, goes to both the state layer and the icon or label. The
 * props are captured by value because the builders can outlive the caller's argument; the theme
 * and context are captured by reference and have to live as long as the inner builder can run.
 */
#include "toolkit/src/widgets/buttons.h"

#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/align.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/icon.h"
#include "toolkit/src/widgets/padding.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/tappable.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/widgets/tooltip.h"

namespace toolkit {

namespace {

Color disabledContent(const ThemeData& t) {
  return t.colors.onSurface.withOpacity(state_layer::kDisabledContent);
}

}  // namespace

ViewPtr IconButton(const IconButtonProps& props) {
  ViewPtr button = make<Builder>([props](BuildContext& context) {
    const ThemeData& theme = themeOf(context);
    // A colour from the props replaces only the enabled colour; a disabled button still takes the
    // faded on-surface one.
    const Color base = props.color.value_or(theme.colors.onSurfaceVariant);
    return Tappable({.onTap = props.onPressed,
                     .builder = [&context, props, base, &theme](const Interaction& s) {
                       const Color content = s.enabled ? base : disabledContent(theme);
                       // The corner radius of 20 is half of the 40 side, which makes the state
                       // layer a circle.
                       return SizedBox(
                           40, 40,
                           StateLayerBox(context, s, Color(), content, 20,
                                         Center(Icon(props.icon, props.iconSize, content))));
                     }});
  });
  if (props.tooltip.empty()) return button;
  return Tooltip(props.tooltip, std::move(button));
}

ViewPtr FilledButton(const FilledButtonProps& props) {
  return make<Builder>([props](BuildContext& context) {
    const ThemeData& theme = themeOf(context);
    return Tappable(
        {.onTap = props.onPressed, .builder = [props, &theme, &context](const Interaction& s) {
           const Color fill =
               s.enabled ? theme.colors.primary
                         : theme.colors.onSurface.withOpacity(state_layer::kDisabledContainer);
           const Color content = s.enabled ? theme.colors.onPrimary : disabledContent(theme);
           std::vector<ViewPtr> row;
           if (props.icon) row.push_back(Icon(*props.icon, 18, content));
           row.push_back(Text(props.label, theme.text.labelLarge.withColor(content), 1));
           // With an icon the first inset is 16 instead of 24; the opposite one stays at 24.
           const EdgeInsets padding{props.icon ? 16.f : 24.f, 0, 24, 0};
           // Equal minimum and maximum heights fix the button at 40, while the width is left open.
           return ConstrainedBox(
               {0, kInfinity, 40, 40},
               StateLayerBox(
                   context, s, fill, content, static_cast<float>(theme.buttons.filledCornerRadius),
                   Padding(padding, Row(std::move(row),
                                        {.mainAxisSize = MainAxisSize::kMin, .spacing = 8}))));
         }});
  });
}

ViewPtr TextButton(const TextButtonProps& props) {
  return make<Builder>([props](BuildContext& context) {
    const ThemeData& theme = themeOf(context);
    return Tappable(
        {.onTap = props.onPressed, .builder = [props, &theme, &context](const Interaction& s) {
           const Color content = s.enabled ? theme.colors.primary : disabledContent(theme);
           // Center takes the label's width only where the width is unbounded, as for an ordinary
           // child of a Row; it fills a bounded width.
           return ConstrainedBox(
               {0, kInfinity, 40, 40},
               StateLayerBox(
                   context, s, Color(), content, static_cast<float>(theme.buttons.textCornerRadius),
                   Padding(
                       EdgeInsets::symmetric(12, 0),
                       Center(Text(props.label, theme.text.labelLarge.withColor(content), 1)))));
         }});
  });
}

}  // namespace toolkit
