#include "picker/src/ui/picker_view.h"

#include <optional>
#include <string>
#include <vector>

#include "picker/src/di.h"
#include "picker/src/l10n/app_strings.h"
#include "picker/src/l10n/screen_access_strings.h"
#include "plugins/window/window_options.h"
#include "toolkit/src/core/app.h"
#include "toolkit/src/core/focus.h"
#include "toolkit/src/engine/engine.h"
#include "toolkit/src/engine/timer.h"
#include "toolkit/src/icons/icons.h"
#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/align.h"
#include "toolkit/src/widgets/animated_color_box.h"
#include "toolkit/src/widgets/buttons.h"
#include "toolkit/src/widgets/card.h"
#include "toolkit/src/widgets/decorated_box.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/list_row.h"
#include "toolkit/src/widgets/padding.h"
#include "toolkit/src/widgets/page.h"
#include "toolkit/src/widgets/scroll_view.h"
#include "toolkit/src/widgets/selectable_text.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/tappable.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/widgets/tooltip.h"
#include "toolkit/src/widgets/wrap.h"

namespace dapplet {
namespace {

using toolkit::ViewPtr;

toolkit::Color opaque(const PickedColor& c) { return toolkit::Color::fromRgb(c.r(), c.g(), c.b()); }

class PickerViewState final : public toolkit::State<PickerView> {
 public:
  void initState() override {
    _pollTimer = toolkit::Timer::periodic(context().app().engine(), kPollPeriod, [this] {
      PickerController& picker = context().notifier(pickerProvider);
      picker.refreshPreview();
      // After the first sample, which made the probe: from then on every press counts, however
      // short, where the probe can see presses as they happen.
      if (!_pressesWatched) {
        _pressesWatched = true;
        picker.watchPresses(_probeLoop(), [this] { _pickPressesSoon(); });
        // Where the desktop keeps shortcuts, one of its own picks from anywhere, as Space does.
        const AppStrings& strings = *context().read(appStringsProvider);
        picker.watchShortcut(_probeLoop(),
                             std::string(screenAccessStringsFor(strings).pickShortcut));
      }
    });
  }

  void dispose() override {
    _pollTimer.cancel();
    _pressTimer.cancel();
  }

  ViewPtr build(toolkit::BuildContext& context) override {
    // Each block watches only its own part of the state, so that a new sample rebuilds the
    // preview panel alone.
    const bool failed = context.watchSelect(
        pickerProvider, [](const PickerState& s) { return s.error() && !s.error()->empty(); });
    const AppStrings& strings = *context.watch(appStringsProvider);
    const auto& theme = toolkit::themeOf(context);

    // Every new head of the history goes to the clipboard, quietly; the history present when the
    // screen starts listening is not copied.
    context.listenSelect(
        pickerProvider,
        [](const PickerState& s) -> std::optional<PickedColor> {
          if (s.history().empty()) return std::nullopt;
          return s.history().front();
        },
        [this](const std::optional<PickedColor>& previous, const std::optional<PickedColor>& next) {
          if (next && (!previous || *previous != *next)) _copy(*next, true);
        });

    // The blocks are keyed: the failure notice coming or going moves the blocks below without
    // losing their state (the swatch's animation, a text selection, hover).
    std::vector<ViewPtr> blocks;
    if (failed) {
      const ScreenAccess access = context.notifier(pickerProvider).screenAccess();
      blocks.push_back(toolkit::Keyed("failure", _failureNotice(theme, strings, access)));
      blocks.push_back(toolkit::Gap(0, 16));
    }
    blocks.push_back(toolkit::Keyed(
        "preview", toolkit::make<toolkit::Builder>([this](toolkit::BuildContext& c) {
          const auto preview =
              c.watchSelect(pickerProvider, [](const PickerState& s) { return s.preview(); });
          return _previewPanel(toolkit::themeOf(c), *c.watch(appStringsProvider), preview,
                               c.notifier(pickerProvider).screenAccess());
        })));
    blocks.push_back(toolkit::Gap(0, 8));
    blocks.push_back(toolkit::Keyed(
        "keep-on-top", toolkit::SwitchRow({.title = std::string(strings.keepOnTop()),
                                           .value = _keepOnTop,
                                           .onChanged = [this](bool v) { _toggleKeepOnTop(v); },
                                           .sideInset = 0})));
    blocks.push_back(toolkit::Divider());
    blocks.push_back(toolkit::Gap(0, 8));
    blocks.push_back(toolkit::Keyed(
        "history", toolkit::make<toolkit::Builder>([this](toolkit::BuildContext& c) {
          const auto history =
              c.watchSelect(pickerProvider, [](const PickerState& s) { return s.history(); });
          const auto& t = toolkit::themeOf(c);
          const AppStrings& texts = *c.watch(appStringsProvider);
          return toolkit::Column({_historyHeader(t, texts, !history.empty()), toolkit::Gap(0, 8),
                                  _historyBody(t, texts, history)},
                                 {.crossAxisAlignment = toolkit::CrossAxisAlignment::kStretch,
                                  .mainAxisSize = toolkit::MainAxisSize::kMin});
        })));

    ViewPtr column = toolkit::Column(std::move(blocks),
                                     {.crossAxisAlignment = toolkit::CrossAxisAlignment::kStretch,
                                      .mainAxisSize = toolkit::MainAxisSize::kMin});
    ViewPtr list = toolkit::ScrollView(
        {.child = toolkit::Align(toolkit::Alignment::topCenter(), toolkit::MaxWidth(720, column)),
         .padding = toolkit::EdgeInsets::all(24)});
    return toolkit::KeyHandler([this](const toolkit::KeyEvent& e) { return _onKey(e); }, list,
                               /*autofocus=*/true);
  }

 private:
  // The fixed notice; where the desktop gives its leave to read the screen, also why it did not
  // and a button to ask again.
  ViewPtr _failureNotice(const toolkit::ThemeData& theme, const AppStrings& strings,
                         const ScreenAccess& access) {
    const toolkit::TextStyle style = theme.text.bodyMedium.withColor(theme.colors.onErrorContainer);
    std::vector<ViewPtr> lines{toolkit::Text(std::string(strings.failedTitle()), style)};
    if (access.problem != ScreenAccess::Problem::kNone) {
      const ScreenAccessStrings& more = screenAccessStringsFor(strings);
      std::string_view reason = more.unavailable;
      if (access.problem == ScreenAccess::Problem::kRefused) reason = more.refused;
      if (access.problem == ScreenAccess::Problem::kEnded) reason = more.ended;
      if (access.problem == ScreenAccess::Problem::kStartFailed) reason = more.startFailed;
      lines.push_back(toolkit::Gap(0, 4));
      lines.push_back(toolkit::Text(std::string(reason), style));
      lines.push_back(toolkit::Gap(0, 12));
      lines.push_back(
          toolkit::FilledButton({.label = std::string(more.askAgain), .onPressed = [this] {
                                   context().notifier(pickerProvider).askAgain();
                                 }}));
    }
    return toolkit::DecoratedBox(
        {.color = theme.colors.errorContainer, .radius = 12},
        toolkit::Padding(toolkit::EdgeInsets::all(16),
                         toolkit::Column(std::move(lines),
                                         {.crossAxisAlignment = toolkit::CrossAxisAlignment::kStart,
                                          .mainAxisSize = toolkit::MainAxisSize::kMin})));
  }

  ViewPtr _previewPanel(const toolkit::ThemeData& theme, const AppStrings& strings,
                        const std::optional<PickedColor>& preview, const ScreenAccess& access) {
    const auto& colors = theme.colors;
    ViewPtr swatch =
        toolkit::SizedBox(140, 140,
                          toolkit::AnimatedColorBox(
                              {.color = preview ? opaque(*preview) : colors.surfaceContainerHighest,
                               .duration = kSwatchAnimation,
                               .radius = 16,
                               .borderColor = colors.outlineVariant,
                               .borderWidth = 1}));
    std::vector<ViewPtr> text;
    text.push_back(
        toolkit::Text(std::string(strings.cursorColor()), theme.text.titleLarge.withWeight(700)));
    text.push_back(toolkit::Gap(0, 8));
    if (preview) {
      text.push_back(_valueRow(theme, std::string(strings.hexLabel()), preview->hex()));
      text.push_back(_valueRow(theme, std::string(strings.rgbLabel()), preview->rgb()));
      text.push_back(_valueRow(theme, std::string(strings.hslLabel()), preview->hsl()));
    } else {
      text.push_back(toolkit::Text(std::string(strings.noPreview()),
                                   theme.text.bodyMedium.withColor(colors.outline)));
    }
    text.push_back(toolkit::Gap(0, 12));
    std::function<void()> onCopy;
    if (preview) onCopy = [this, color = *preview] { _copy(color); };
    text.push_back(toolkit::FilledButton({.label = std::string(strings.copyColor()),
                                          .icon = toolkit::icons::copy(),
                                          .onPressed = onCopy}));
    text.push_back(toolkit::Gap(0, 10));
    // Where only the desktop's leave lets us read the screen, no click elsewhere is seen.
    const bool needsLeave = screenNeedsLeave();
    const ScreenAccessStrings& more = screenAccessStringsFor(strings);
    text.push_back(toolkit::Text(std::string(needsLeave ? more.pickHint : strings.pickHint()),
                                 theme.text.bodySmall.withColor(colors.outline)));
    if (access.pointerOnlyOverOwnWindow) {
      text.push_back(toolkit::Gap(0, 4));
      text.push_back(toolkit::Text(std::string(more.pointerNote),
                                   theme.text.bodySmall.withColor(colors.outline)));
    }
    return toolkit::DecoratedBox(
        {.color = colors.surfaceContainerLow,
         .radius = 20,
         .borderColor = colors.outlineVariant,
         .borderWidth = 1},
        toolkit::Padding(
            toolkit::EdgeInsets::all(20),
            toolkit::Row(
                {swatch, toolkit::Gap(20, 0),
                 toolkit::Expanded(toolkit::Column(
                     std::move(text), {.crossAxisAlignment = toolkit::CrossAxisAlignment::kStart,
                                       .mainAxisSize = toolkit::MainAxisSize::kMin}))},
                {.crossAxisAlignment = toolkit::CrossAxisAlignment::kCenter})));
  }

  static ViewPtr _valueRow(const toolkit::ThemeData& theme, const std::string& label,
                           const std::string& value) {
    toolkit::TextStyle mono = theme.text.bodyMedium.withFamily("monospace").withWeight(600);
    mono.color = theme.colors.onSurface;
    return toolkit::Padding(
        toolkit::EdgeInsets::symmetric(0, 1),
        toolkit::Row({toolkit::SizedBox(48, std::nullopt,
                                        toolkit::Text(label, theme.text.bodySmall.withColor(
                                                                 theme.colors.outline))),
                      toolkit::Expanded(toolkit::SelectableText(value, mono))}));
  }

  ViewPtr _historyHeader(const toolkit::ThemeData& theme, const AppStrings& strings,
                         bool hasHistory) {
    std::function<void()> onClear;
    if (hasHistory) onClear = [this] { context().notifier(pickerProvider).clearHistory(); };
    return toolkit::Row({toolkit::Expanded(toolkit::Text(std::string(strings.historyHeader()),
                                                         theme.text.titleLarge.withWeight(700))),
                         toolkit::IconButton({.icon = toolkit::icons::clearAll(),
                                              .onPressed = onClear,
                                              .tooltip = std::string(strings.clearHistory()),
                                              .iconSize = 18})});
  }

  ViewPtr _historyBody(const toolkit::ThemeData& theme, const AppStrings& strings,
                       const std::vector<PickedColor>& history) {
    if (history.empty()) {
      return toolkit::Text(std::string(strings.noHistory()),
                           theme.text.bodyMedium.withColor(theme.colors.outline));
    }
    std::vector<ViewPtr> tiles;
    tiles.reserve(history.size());
    const toolkit::Color border = theme.colors.outlineVariant;
    const toolkit::Color hoverRing = theme.colors.outline;
    const toolkit::Color pressRing = theme.colors.primary;
    for (const PickedColor& entry : history) {
      ViewPtr tile = toolkit::Tappable(
          {.onTap = [this, entry] { _copy(entry); },
           .builder =
               [entry, border, hoverRing, pressRing](const toolkit::Interaction& state) {
                 // Hover and press show as a ring outside the tile: a click on a tile picks the
                 // pixel under the pointer, which must stay exactly the tile's colour.
                 toolkit::BoxDecoration tileBox{
                     .color = opaque(entry), .radius = 12, .borderColor = border, .borderWidth = 1};
                 if (state.pressed || state.hovered) {
                   tileBox.ringColor = state.pressed ? pressRing : hoverRing;
                   tileBox.ringWidth = 2;
                   tileBox.ringGap = 2;
                 }
                 return toolkit::SizedBox(56, 56, toolkit::DecoratedBox(tileBox, nullptr));
               },
           .focusable = false,
           // The click's press is also a pick that moves this colour to the head: the tile
           // under the still pointer then shows another colour, but the click was on this one.
           .actionOfThePress = true});
      tiles.push_back(
          toolkit::Tooltip(entry.hex() + " · " + std::string(strings.copyColor()), tile));
    }
    return toolkit::Align(toolkit::Alignment::topLeft(), toolkit::Wrap(std::move(tiles), 10, 10));
  }

  toolkit::KeyResult _onKey(const toolkit::KeyEvent& event) {
    if (!event.isDown()) return toolkit::KeyResult::kIgnored;
    if (event.key != toolkit::keys::kSpace) return toolkit::KeyResult::kIgnored;
    context().notifier(pickerProvider).pickPreview();
    return toolkit::KeyResult::kHandled;
  }

  void _copy(const PickedColor& color, bool quiet = false) {
    const AppStrings& strings = *context().read(appStringsProvider);
    // A refused copy says nothing: the note would claim what did not happen.
    const bool copied = context().app().engine().setClipboardText(color.hex());
    if (!copied || !mounted() || quiet) return;
    toolkit::NoteBar notes(context());
    notes.clear();
    notes.show({.text = color.hex() + " · " + std::string(strings.copiedNote()),
                .duration = kCopyNoteDuration});
  }

  void _toggleKeepOnTop(bool value) {
    setState([&] { _keepOnTop = value; });
    try {
      // The outcome is not looked at: a window that cannot stay on top leaves the switch as set.
      context().app().engine().invokeChannel(plugins::kWindowChannel, "setKeepAbove",
                                             value ? R"({"value":true})" : R"({"value":false})");
    } catch (const std::exception&) {
    }
  }

  // A press on this window reaches it as its own pointer press too, a moment after the probe saw
  // it (on Windows the hook even runs first). The pick waits for that, so that the press lands on
  // the history as it was shown, not on tiles already moved by the pick.
  void _pickPressesSoon() {
    if (_pressTimer.isActive()) return;
    _pressTimer = toolkit::Timer::once(context().app().engine(), kPressSettle, [this] {
      context().notifier(pickerProvider).pickPresses();
    });
  }

  ProbeLoop _probeLoop() {
    toolkit::Engine& engine = context().app().engine();
    return {[&engine](int fd, std::function<void()> onReadable) {
              return engine.watchDescriptor(fd, std::move(onReadable));
            },
            [&engine](std::uint64_t id) { engine.unwatchDescriptor(id); },
            [&engine](std::function<void()> task) { engine.postTask(std::move(task)); }};
  }

  toolkit::Timer _pollTimer;
  toolkit::Timer _pressTimer;
  bool _pressesWatched = false;
  bool _keepOnTop = false;
};

}  // namespace

std::unique_ptr<toolkit::StateBase> PickerView::createState() const {
  return std::make_unique<PickerViewState>();
}

ViewPtr MakePickerView() { return toolkit::make<PickerView>(); }

}  // namespace dapplet
