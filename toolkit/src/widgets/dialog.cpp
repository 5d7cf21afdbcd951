/*
 * Shows modal layers by inserting entries into the overlay found from the context; the caller gets
 * the entry back, or null when there is no overlay. A layer's `close` callback is needed before
 * its entry exists, so it looks the entry up through a shared holder that is filled after the
 * insert. The About dialog goes through `showDialog` and opens the licence page from a button,
 * while the licence page inserts a layer of its own and reads the registered licences as it is
 * built.
 */
#include "toolkit/src/widgets/dialog.h"

#include "toolkit/src/core/app.h"
#include "toolkit/src/l10n/toolkit_strings.h"
#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/align.h"
#include "toolkit/src/widgets/buttons.h"
#include "toolkit/src/widgets/card.h"
#include "toolkit/src/widgets/decorated_box.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/icon.h"
#include "toolkit/src/widgets/padding.h"
#include "toolkit/src/widgets/page.h"
#include "toolkit/src/widgets/scroll_view.h"
#include "toolkit/src/widgets/selectable_text.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/stack.h"
#include "toolkit/src/widgets/text.h"

namespace toolkit {

namespace {

const ToolkitStrings& stringsOf(const BuildContext& context) {
  // Falls back to English where no locale is inherited.
  const Locale* locale = context.inherited<Locale>();
  return ToolkitStrings::of(locale ? *locale : Locale{"en"});
}

// Escape closes; keys go no further than the modal layer.
ViewPtr modalKeys(std::function<void()> close, ViewPtr child) {
  FocusProps f;
  // Takes the focus when the layer appears, so that Escape reaches the handler below without a
  // click first.
  f.autofocus = true;
  f.skipTraversal = true;
  f.onKey = [close = std::move(close)](const KeyEvent& e) {
    // Acts on the key going down; its release and other keys are reported as ignored.
    if (e.isDown() && e.key == keys::kEscape) {
      close();
      return KeyResult::kHandled;
    }
    return KeyResult::kIgnored;
  };
  f.child = std::move(child);
  return Focus(std::move(f));
}

// The list is created on first use, so a licence can be registered during static initialisation,
// whatever order the source files are initialised in.
std::vector<LicenseEntry>& licenses() {
  static std::vector<LicenseEntry> list;
  return list;
}

}  // namespace

// Nothing checks for duplicates: a package registered twice is listed twice, in the order of
// registration.
void registerLicense(LicenseEntry entry) { licenses().push_back(std::move(entry)); }

// Returns the live list, not a copy. A later registration shows through it but may move the
// entries, so don't keep references to single ones.
const std::vector<LicenseEntry>& registeredLicenses() { return licenses(); }

std::shared_ptr<OverlayEntry> showDialog(BuildContext& context, DialogOptions options) {
  OverlayState* overlay = overlayOf(context);
  if (!overlay) return nullptr;
  // The entry's builder holds `close`, so `close` refers to the entry weakly; a strong pointer
  // would make the two keep each other alive.
  auto holder = std::make_shared<std::weak_ptr<OverlayEntry>>();
  // Shared because `close` and the builder both use the options after this function has returned.
  auto opts = std::make_shared<DialogOptions>(std::move(options));
  std::function<void()> close = [holder, opts] {
    auto e = holder->lock();
    // Does nothing if the entry is gone or no longer shown, so a late or repeated call does not
    // run `onClosed` again.
    if (!e || !e->isShown()) return;
    e->remove();
    // Runs after the removal, and only from here: removing the returned entry directly does not
    // call it.
    if (opts->onClosed) opts->onClosed();
  };
  // The holder is still empty during the insert, so a `close` called that early has no effect.
  auto entry = overlay->insert(
      [opts, close](BuildContext& c) -> ViewPtr {
        const ThemeData& theme = themeOf(c);
        // Stays empty for a dialog that is not dismissible; the barrier is still put in place, but
        // a click on it has nothing to call.
        std::function<void()> onBarrier;
        if (opts->dismissible) onBarrier = close;
        return modalKeys(close, Stack({Barrier(theme.colors.scrim.withOpacity(0.32), onBarrier),
                                       Center(opts->builder(c, close))}));
      },
      true);
  *holder = entry;
  return entry;
}

// Stretching makes the column take all the width it is allowed, 560 - 2 * 24 = 512 where there is
// room. The actions row gets that same width, which leaves it free space for pushing the buttons
// to the end.
ViewPtr DialogPanel(const BuildContext& context, ViewPtr content, std::vector<ViewPtr> actions) {
  const ThemeData& theme = themeOf(context);
  return ConstrainedBox(
      {280, 560, 0, kInfinity},
      DecoratedBox(
          {.color = theme.colors.surfaceContainerHigh, .radius = 28, .elevation = 3},
          Padding(EdgeInsets::all(24),
                  Column({std::move(content), Gap(0, 24),
                          Row(std::move(actions),
                              {.mainAxisAlignment = MainAxisAlignment::kEnd, .spacing = 8})},
                         {.crossAxisAlignment = CrossAxisAlignment::kStretch,
                          .mainAxisSize = MainAxisSize::kMin}))));
}

std::shared_ptr<OverlayEntry> showAboutDialog(BuildContext& context, AboutDialogProps props) {
  // One shared copy serves each run of the builder and the licences button's callback.
  auto p = std::make_shared<AboutDialogProps>(std::move(props));
  return showDialog(
      context, {.builder = [p](BuildContext& c, const std::function<void()>& close) {
        const ThemeData& theme = themeOf(c);
        const ToolkitStrings& s = stringsOf(c);
        std::vector<ViewPtr> column{
            Text(p->applicationName, theme.text.titleLarge.withWeight(500)),
            Gap(0, 4),
            Text(p->applicationVersion,
                 theme.text.bodyMedium.withColor(theme.colors.onSurfaceVariant)),
        };
        if (!p->applicationLegalese.empty()) {
          column.push_back(Gap(0, 16));
          column.push_back(Text(p->applicationLegalese,
                                theme.text.bodySmall.withColor(theme.colors.onSurfaceVariant)));
        }
        if (!p->children.empty()) column.push_back(Gap(0, 16));
        // The children are copied, not moved, because the builder may run again and needs them in
        // place.
        for (const auto& child : p->children) column.push_back(child);
        // The callback keeps the address of the dialog's own context for a later press, so that
        // context has to outlive the button.
        BuildContext* where = &c;
        return DialogPanel(
            c,
            Column(std::move(column), {.crossAxisAlignment = CrossAxisAlignment::kStart,
                                       .mainAxisSize = MainAxisSize::kMin}),
            {TextButton({.label = std::string(s.viewLicenses),
                         .onPressed =
                             [p, where] {
                               // The dialog is not closed first, so going back from the licence
                               // page returns to it.
                               showLicensePage(*where, p->applicationName, p->applicationVersion);
                             }}),
             TextButton({.label = std::string(s.close), .onPressed = close})});
      }});
}

// Unlike `showDialog`, this adds no barrier and has no closing callback: Escape and the back
// button only remove the entry.
std::shared_ptr<OverlayEntry> showLicensePage(BuildContext& context,
                                              const std::string& applicationName,
                                              const std::string& applicationVersion) {
  OverlayState* overlay = overlayOf(context);
  if (!overlay) return nullptr;
  auto holder = std::make_shared<std::weak_ptr<OverlayEntry>>();
  std::function<void()> close = [holder] {
    if (auto e = holder->lock()) e->remove();
  };
  auto entry = overlay->insert(
      [close, applicationName, applicationVersion](BuildContext& c) -> ViewPtr {
        const ThemeData& theme = themeOf(c);
        const ToolkitStrings& s = stringsOf(c);
        std::vector<ViewPtr> items{
            Text(applicationName, theme.text.titleLarge),
            Text(applicationVersion,
                 theme.text.bodyMedium.withColor(theme.colors.onSurfaceVariant)),
            Gap(0, 8),
        };
        if (registeredLicenses().empty()) {
          items.push_back(Text(std::string(s.noLicenses),
                               theme.text.bodyMedium.withColor(theme.colors.onSurfaceVariant)));
        }
        // Read while building, so a licence registered afterwards appears only once the page is
        // built again.
        for (const auto& l : registeredLicenses()) {
          items.push_back(Card(
              Padding(EdgeInsets::all(16),
                      Column({Text(l.package, theme.text.titleMedium),
                              SelectableText(l.text, theme.text.bodySmall.withFamily("monospace"))},
                             {.crossAxisAlignment = CrossAxisAlignment::kStart,
                              .mainAxisSize = MainAxisSize::kMin,
                              .spacing = 8}))));
        }
        // The cards stretch to the column's width, which stops at 720 and is centred when there is
        // more room.
        ViewPtr body = ScrollView(
            {.child = Center(MaxWidth(
                 720, Column(std::move(items), {.crossAxisAlignment = CrossAxisAlignment::kStretch,
                                                .mainAxisSize = MainAxisSize::kMin,
                                                .spacing = 12}))),
             .padding = EdgeInsets::all(24)});
        return modalKeys(close, Page({.title = Text(std::string(s.licenses), theme.text.titleLarge),
                                      .leading = IconButton({.icon = icons::arrowBack(),
                                                             .onPressed = close,
                                                             .tooltip = std::string(s.back)}),
                                      .body = std::move(body)}));
      },
      true);
  *holder = entry;
  return entry;
}

}  // namespace toolkit
