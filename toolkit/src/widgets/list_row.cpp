/*
 * Composes list rows from smaller views. ListRow lines up the optional leading view, the title and
 * the optional trailing view, and adds a Tappable only when there is a tap handler. SwitchRow is a
 * ListRow that ends in a switch, and both the row and the switch report through the same callback.
 */
#include "toolkit/src/widgets/list_row.h"

#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/padding.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/switch.h"
#include "toolkit/src/widgets/tappable.h"
#include "toolkit/src/widgets/text.h"

namespace toolkit {

ViewPtr ListRow(const ListRowProps& props) {
  return make<Builder>([props](BuildContext& context) -> ViewPtr {
    const ThemeData& theme = themeOf(context);
    // Holds theme and context by reference, so both must be alive whenever this lambda runs.
    auto content = [props, &theme, &context](const Interaction& s) {
      std::vector<ViewPtr> row;
      if (props.leading) row.push_back(props.leading);
      row.push_back(
          Expanded(Text(props.title, theme.text.bodyLarge.withColor(theme.colors.onSurface), 1)));
      if (props.trailing) row.push_back(props.trailing);
      return StateLayerBox(context, s, Color(), theme.colors.onSurface, 0,
                           ConstrainedBox({0, kInfinity, 48, kInfinity},
                                          Padding({props.sideInset, 4, props.sideInset, 4},
                                                  Row(std::move(row), {.spacing = 16}))));
    };
    if (!props.onTap) return content(Interaction{.enabled = false});
    return Tappable({.onTap = props.onTap, .builder = content});
  });
}

ViewPtr SwitchRow(const SwitchRowProps& props) {
  std::function<void()> onTap;
  // Keeps no state of its own: a tap passes the opposite of the value in the props. Without
  // onChanged the handler stays empty, so ListRow leaves the row unclickable.
  if (props.onChanged) onTap = [props] { props.onChanged(!props.value); };
  return ListRow(
      {.title = props.title,
       .trailing = Switch({.value = props.value, .onChanged = props.onChanged, .focusable = false}),
       .onTap = std::move(onTap),
       .sideInset = props.sideInset});
}

}  // namespace toolkit
