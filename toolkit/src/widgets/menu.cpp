/*
 * Shows drop-down menus as modal overlay entries, and provides an icon button that opens one.
 * showMenu inserts an entry whose builder rebuilds the items from shared options, stacks them over
 * a barrier and handles keys. Choosing an item or dismissing the menu first removes the entry,
 * then calls the matching callback. The button's state keeps a weak reference to its menu so that
 * it can take the menu down when it is disposed.
 */
#include "toolkit/src/widgets/menu.h"

#include "toolkit/src/core/app.h"
#include "toolkit/src/l10n/toolkit_strings.h"
#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/buttons.h"
#include "toolkit/src/widgets/decorated_box.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/icon.h"
#include "toolkit/src/widgets/padding.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/stack.h"
#include "toolkit/src/widgets/tappable.h"
#include "toolkit/src/widgets/text.h"

namespace toolkit {

namespace {

// Builds one row, 40 high and at least 112 wide. When at least one entry of the menu is checked,
// each row starts with a check mark or an 18 pixel gap, so the labels line up; otherwise that
// column is left out.
ViewPtr menuItem(BuildContext& context, const MenuEntry& entry, bool anyChecked,
                 std::function<void()> choose) {
  const ThemeData& theme = themeOf(context);
  auto build = [&context, &theme, entry, anyChecked](const Interaction& s) {
    const Color content = entry.enabled
                              ? theme.colors.onSurface
                              : theme.colors.onSurface.withOpacity(state_layer::kDisabledContent);
    std::vector<ViewPtr> row;
    if (anyChecked) {
      row.push_back(entry.checked ? Icon(icons::check(), 18, content) : Gap(18, 18));
    }
    row.push_back(Text(entry.label, theme.text.bodyMedium.withColor(content), 1));
    return StateLayerBox(
        context, s, Color(), theme.colors.onSurface, 0,
        ConstrainedBox({112, kInfinity, 40, 40}, Padding(EdgeInsets::symmetric(12, 0),
                                                         Row(std::move(row), {.spacing = 12}))));
  };
  // A disabled entry gets no Tappable, so `choose` is dropped and a click on it cannot select it.
  if (!entry.enabled) return build(Interaction{.enabled = false});
  return Tappable({.onTap = std::move(choose), .builder = build});
}

}  // namespace

// Returns null when there is no overlay around the context; neither callback is called then.
// Otherwise the entry is shown and the caller may use the result to remove it early.
std::shared_ptr<OverlayEntry> showMenu(BuildContext& context, MenuOptions options) {
  OverlayState* overlay = overlayOf(context);
  if (!overlay) return nullptr;
  // The close function is needed before the entry exists, so it looks the entry up through this
  // holder, which is filled in after the insertion. The reference is weak because the entry owns
  // the builder, the builder owns close, and a strong one would make a cycle that is never freed.
  auto holder = std::make_shared<std::weak_ptr<OverlayEntry>>();
  auto opts = std::make_shared<MenuOptions>(std::move(options));
  auto close = [holder] {
    if (auto e = holder->lock()) e->remove();
  };
  auto entry = overlay->insert(
      [opts, close](BuildContext& c) -> ViewPtr {
        const ThemeData& theme = themeOf(c);
        bool anyChecked = false;
        // A first pass over all entries, since even the first row must know whether a later one is
        // checked.
        for (const auto& e : opts->entries) anyChecked = anyChecked || e.checked;
        std::vector<ViewPtr> items;
        for (const auto& e : opts->entries) {
          items.push_back(menuItem(c, e, anyChecked, [opts, close, value = e.value] {
            // The entry leaves the overlay before the callback runs, so a callback that opens
            // another menu does not find this one still inserted.
            close();
            if (opts->onSelected) opts->onSelected(value);
          }));
        }
        auto dismiss = [opts, close] {
          close();
          if (opts->onDismissed) opts->onDismissed();
        };
        FocusProps keys;
        keys.skipTraversal = true;
        keys.autofocus = true;
        keys.onKey = [dismiss, &app = c.app()](const KeyEvent& e) {
          // Only presses act; other key events are passed on as ignored.
          if (!e.isPress()) return KeyResult::kIgnored;
          if (e.key == keys::kEscape) {
            dismiss();
            return KeyResult::kHandled;
          }
          if (e.key == keys::kDown || e.key == keys::kUp) {
            app.traverseFocus(e.key == keys::kDown);
            return KeyResult::kHandled;
          }
          return KeyResult::kIgnored;
        };
        keys.child = Anchored(
            opts->anchor, opts->placement, 2,
            DecoratedBox({.color = theme.colors.surfaceContainer, .radius = 4, .elevation = 3},
                         Padding(EdgeInsets::symmetric(0, 8),
                                 Column(std::move(items),
                                        {.crossAxisAlignment = CrossAxisAlignment::kStretch,
                                         .mainAxisSize = MainAxisSize::kMin}))));
        // The barrier is the lower layer: clicks on the menu reach its items, and clicks elsewhere
        // reach the barrier and dismiss it.
        return Stack({Barrier(Color(), dismiss), Focus(std::move(keys))});
      },
      true);
  *holder = entry;
  return entry;
}

namespace {

class MenuButtonView final : public StatefulView {
 public:
  explicit MenuButtonView(MenuButtonProps props) : _props(std::move(props)) {}
  const MenuButtonProps& props() const { return _props; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  MenuButtonProps _props;
};

class MenuButtonState final : public State<MenuButtonView> {
 public:
  ViewPtr build(BuildContext& context) override {
    std::string tooltip = view().props().tooltip;
    // An inherited Locale picks the language of the default text, with English when there is none.
    if (tooltip.empty()) {
      const Locale* locale = context.inherited<Locale>();
      tooltip = ToolkitStrings::of(locale ? *locale : Locale{"en"}).moreOptions;
    }
    return IconButton(
        {.icon = view().props().icon, .onPressed = [this] { _open(); }, .tooltip = tooltip});
  }

  // The menu lives in the overlay, not below this button, so it would stay on screen after the
  // button is gone.
  void dispose() override {
    if (auto e = _menu.lock()) e->remove();
  }

 private:
  void _open() {
    const auto& p = view().props();
    // The anchor and the entries are taken once, at the moment of opening; a later move of the
    // button does not shift an open menu.
    _menu = showMenu(context(), {.anchor = context().globalRect(),
                                 .placement = Placement::kBelowEnd,
                                 .entries = p.entries ? p.entries() : std::vector<MenuEntry>{},
                                 .onSelected = p.onSelected});
  }

  std::weak_ptr<OverlayEntry> _menu;
};

std::unique_ptr<StateBase> MenuButtonView::createState() const {
  return std::make_unique<MenuButtonState>();
}

}  // namespace

ViewPtr MenuButton(MenuButtonProps props) { return make<MenuButtonView>(std::move(props)); }

}  // namespace toolkit
