// Golden images of a gallery of the widgets in the light and the dark theme, drawn by the
// engine's headless backend with Debian's fonts.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "toolkit/src/app/app_view.h"
#include "toolkit/src/widgets/align.h"
#include "toolkit/src/widgets/animated_color_box.h"
#include "toolkit/src/widgets/buttons.h"
#include "toolkit/src/widgets/card.h"
#include "toolkit/src/widgets/decorated_box.h"
#include "toolkit/src/widgets/dialog.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/icon.h"
#include "toolkit/src/widgets/list_row.h"
#include "toolkit/src/widgets/menu.h"
#include "toolkit/src/widgets/padding.h"
#include "toolkit/src/widgets/page.h"
#include "toolkit/src/widgets/scroll_view.h"
#include "toolkit/src/widgets/selectable_text.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/tappable.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/widgets/tooltip.h"
#include "toolkit/src/widgets/wrap.h"
#include "toolkit/tests/golden/headless_app.h"

namespace toolkit {
namespace {

using testing::HeadlessApp;
using testing::matchesGolden;

// The toolkit's theme around the seed, with the component settings a maker's frame would make.
ThemeData galleryTheme(Brightness brightness) {
  ThemeData t = ThemeData::fromSeed(Color(0xFF3D5AFE), brightness);
  // The overrides below take their colours from t.colors, so they must come after fromSeed() and
  // turn out differently for the light and the dark theme.
  t.pageBackground = t.colors.surfaceContainerLowest;
  t.headerBar = {.background = t.colors.surface, .scrolledUnderElevation = 1};
  t.card = {.fill = t.colors.surfaceContainerLow,
            .elevation = 0,
            .cornerRadius = 12,
            .borderWidth = 1,
            .borderColor = t.colors.outlineVariant.withOpacity(0.5)};
  t.divider.space = 1;
  t.buttons = {10, 10, 10};
  return t;
}

ViewPtr logo() {
  // The colours come from the theme in force, which can be looked up only through a context, hence
  // the Builder.
  return make<Builder>([](BuildContext& c) {
    const ColorScheme& cs = themeOf(c).colors;
    TextStyle k;
    // The sizes go with the square of 26: the letter is 0.62 of it (16.12) and the corner radius
    // 0.28 (7.28). If the square is resized, these and the gradient's end point have to change
    // too.
    k.size = 16.12f;
    k.weight = 800;
    k.lineHeight = 1;
    k.color = cs.onPrimary;
    return DecoratedBox(
        {.gradient = Paint::linear({0, 0}, {26, 26}, {{0, cs.primary}, {1, cs.tertiary}}),
         .radius = 7.28f},
        SizedBox(26, 26, Center(Text("K", k))));
  });
}

// Inside the page, for showing notes and dialogs from the test.
BuildContext* pageContext = nullptr;

// Puts the page together from the inside out: the colour tiles, the panel, the scrolled content
// and the footer are made as local values and then handed to the Page. The callbacks do nothing,
// as the images need only the look of the widgets; a missing callback, though, can change that
// look.
ViewPtr gallery() {
  return make<Builder>([](BuildContext& c) -> ViewPtr {
    const ThemeData& theme = themeOf(c);
    const ColorScheme& cs = theme.colors;
    // Labels get a fixed width of 48 so that the values line up under each other, and the value
    // takes the rest of the row. The lambda holds the theme by reference and is used only within
    // this build.
    auto valueRow = [&](const std::string& label, const std::string& value) {
      return Padding(
          {0, 1, 0, 1},
          Row({SizedBox(48, std::nullopt, Text(label, theme.text.bodySmall.withColor(cs.outline))),
               Expanded(SelectableText(
                   value, theme.text.bodyMedium.withFamily("monospace").withWeight(600)))}));
    };
    std::vector<ViewPtr> tiles;
    // Twelve tiles of 56 with gaps of 10 need 12 * 56 + 11 * 10 = 782, more than the 720 the
    // content may take, so the picture also shows Wrap starting a second line. Removing a few
    // colours would lose that.
    const Color history[] = {Color(0xFF1A2B3C), Color(0xFFE53935), Color(0xFFFFB300),
                             Color(0xFF43A047), Color(0xFF1E88E5), Color(0xFF8E24AA),
                             Color(0xFFFFFFFF), Color(0xFF000000), Color(0xFF00ACC1),
                             Color(0xFF6D4C41), Color(0xFFF06292), Color(0xFF9E9D24)};
    for (const Color& h : history) {
      // h is copied into the builder because the history array is gone once this function returns.
      // cs is held by reference and belongs to the theme, which therefore has to outlive the tile.
      tiles.push_back(Tappable({.onTap = [] {},
                                .builder =
                                    [h, &cs](const Interaction&) {
                                      return AnimatedColorBox({.color = h,
                                                               .radius = 12,
                                                               .borderColor = cs.outlineVariant,
                                                               .borderWidth = 1,
                                                               .child = SizedBox(56, 56)});
                                    }}));
    }
    // The swatch is fixed at 140 and the column of text takes the remaining width. Of the two
    // buttons, the first has an empty onPressed and the second none at all, which is what makes it
    // the disabled one.
    ViewPtr panel = DecoratedBox(
        {.color = cs.surfaceContainerLow,
         .radius = 20,
         .borderColor = cs.outlineVariant,
         .borderWidth = 1},
        Padding(
            EdgeInsets::all(20),
            Row({AnimatedColorBox({.color = Color(0xFF3D5AFE),
                                   .radius = 16,
                                   .borderColor = cs.outlineVariant,
                                   .borderWidth = 1,
                                   .child = SizedBox(140, 140)}),
                 Gap(20, 0),
                 Expanded(Column(
                     {Text("Colour under the cursor", theme.text.titleMedium.withWeight(700)),
                      Gap(0, 6), valueRow("HEX", "#3D5AFE"), valueRow("RGB", "rgb(61, 90, 254)"),
                      valueRow("HSL", "hsl(231, 99%, 62%)"), Gap(0, 10),
                      Row({FilledButton(
                               {.label = "Copy colour", .icon = icons::copy(), .onPressed = [] {}}),
                           FilledButton({.label = "Disabled", .icon = icons::copy()})},
                          {.mainAxisSize = MainAxisSize::kMin, .spacing = 12}),
                      Gap(0, 10),
                      Text("Press Space — or left-click anywhere on the screen — to pick.",
                           theme.text.bodySmall.withColor(cs.outline))},
                     {.crossAxisAlignment = CrossAxisAlignment::kStart}))})));
    // The column stretches its children to the full width but takes only the height they need, as
    // it sits in a scroll view where there is no height to fill.
    ViewPtr content = Column(
        {panel,
         SwitchRow(
             {.title = "Keep on top", .value = true, .onChanged = [](bool) {}, .sideInset = 0}),
         SwitchRow({.title = "Start with the system", .onChanged = [](bool) {}, .sideInset = 0}),
         Divider(),
         Row({Expanded(Text("Picked colours", theme.text.titleMedium.withWeight(700))),
              IconButton({.icon = icons::clearAll(),
                          .onPressed = [] {},
                          .tooltip = "Clear history",
                          .iconSize = 18})}),
         Wrap(std::move(tiles), 10, 10),
         Card(Padding(EdgeInsets::all(16),
                      Row({Expanded(Text("A card in the theme's style, with a text button.")),
                           TextButton({.label = "Text button", .onPressed = [] {}})})))},
        {.crossAxisAlignment = CrossAxisAlignment::kStretch,
         .mainAxisSize = MainAxisSize::kMin,
         .spacing = 12});
    // Painted in the page's own background colour, 30 high, with the width left open so that the
    // parent decides it.
    ViewPtr footer = DecoratedBox(
        {.color = theme.pageBackground},
        SizedBox(std::nullopt, 30,
                 Padding({16, 0, 16, 0}, Row({Icon(icons::envelope(), 13, cs.outline),
                                              Text("Korvel — utilities for your PC · Feedback",
                                                   theme.text.labelSmall.withColor(cs.outline))},
                                             {.spacing = 6}))));
    // The order of the actions matters: theme, language, more, from left to right. The tests find
    // the buttons by fixed coordinates, so adding, removing or moving one means changing
    // kThemeButtonX and kLanguageButtonX, and the golden images as well.
    return Page(
        {.title = Row({logo(), Text("Dapplet", theme.text.titleLarge),
                       Text("v0.1.0", theme.text.bodySmall.withColor(cs.outline))},
                      {.mainAxisSize = MainAxisSize::kMin, .spacing = 10}),
         .actions = {IconButton(
                         {.icon = icons::sun(), .onPressed = [] {}, .tooltip = "Switch to light"}),
                     MenuButton({.icon = icons::globe(),
                                 .tooltip = "Interface language",
                                 .entries =
                                     [] {
                                       // The names are in Latin, Cyrillic and Japanese script, so
                                       // the menu's image also depends on the fonts that supply
                                       // those glyphs. One entry is checked, to show the mark.
                                       return std::vector<MenuEntry>{
                                           {.label = "English", .value = "en", .checked = true},
                                           {.label = "Deutsch", .value = "de"},
                                           {.label = "Русский", .value = "ru"},
                                           {.label = "日本語", .value = "ja"}};
                                     }}),
                     MenuButton({.icon = icons::more(),
                                 .entries =
                                     [] {
                                       return std::vector<MenuEntry>{
                                           {.label = "About", .value = "about"}};
                                     },
                                 .onSelected = [](const std::string&) {}})},
         .body = make<Builder>([content](BuildContext& inner) {
           // Taken from a builder inside the page's body, so that notes and dialogs start from a
           // context below the Page. It is a plain pointer to a context of the running app: use it
           // after the HeadlessApp is made and while that app is in scope.
           pageContext = &inner;
           // Limits the content to 720 and centres it, so a window of 1100 leaves equal space on
           // both sides.
           return ScrollView(
               {.child = Center(MaxWidth(720, content)), .padding = EdgeInsets::all(24)});
         }),
         .bottomBar = footer});
  });
}

// Both themes are always given and the mode picks one, which lets a test force a theme or leave
// the choice to the system's preference.
ViewPtr galleryApp(ThemeMode mode) {
  return Application({.title = "Gallery",
                      .lightTheme = galleryTheme(Brightness::kLight),
                      .darkTheme = galleryTheme(Brightness::kDark),
                      .themeMode = mode,
                      .home = gallery()});
}

class GalleryGolden : public ::testing::TestWithParam<bool> {
 protected:
  bool dark() const { return GetParam(); }
  // Keeps the images of the two themes apart, for example "menu_light" and "menu_dark".
  std::string suffix() const { return dark() ? "_dark" : "_light"; }
};

// The header's actions from the right: more, language, theme; 40 wide, 4 apart, 8 from the edge.
constexpr float kThemeButtonX = 1100 - 8 - 40 - 4 - 40 - 4 - 20;
// This comes to 1028, and the theme button's to 984. The final 20 is half a button's width, so the
// pointer lands in the middle. Both hold only for a window 1100 wide, as the tests below open it.
constexpr float kLanguageButtonX = 1100 - 8 - 40 - 4 - 20;

TEST_P(GalleryGolden, PageWithNoteAndTooltip) {
  // The dark one goes through the system's preference.
  HeadlessApp app(galleryApp(dark() ? ThemeMode::system : ThemeMode::light), 1100, 760, dark());
  ASSERT_NE(pageContext, nullptr);
  NoteBar(*pageContext).show({"#1A2B3C · Copied to the clipboard", std::chrono::seconds(5)});
  app.moveTo(kThemeButtonX, 32);
  // Time for the tooltip to appear over the button while the note, set to stay 5 seconds, is still
  // up, so that one image holds both.
  app.advanceMillis(700);
  EXPECT_TRUE(matchesGolden(app, DAPPLET_GOLDEN_DIR, "gallery" + suffix()));
}

TEST_P(GalleryGolden, LanguageMenu) {
  // The mode is set outright here, so no system preference is passed.
  HeadlessApp app(galleryApp(dark() ? ThemeMode::dark : ThemeMode::light), 1100, 760);
  // The menu has to be open before the pointer moves on, or there would be no entry under it to
  // highlight.
  app.click(kLanguageButtonX, 32);
  app.moveTo(1000, 140);  // over the second entry
  app.advanceMillis(50);
  EXPECT_TRUE(matchesGolden(app, DAPPLET_GOLDEN_DIR, "menu" + suffix()));
}

TEST_P(GalleryGolden, AboutDialog) {
  HeadlessApp app(galleryApp(dark() ? ThemeMode::dark : ThemeMode::light), 1100, 760);
  ASSERT_NE(pageContext, nullptr);
  // Opened from code, as the gallery's own "About" entry has an empty onSelected and would show
  // nothing.
  showAboutDialog(*pageContext, {.applicationName = "Dapplet",
                                 .applicationVersion = "0.1.0",
                                 .applicationLegalese = "© 2026 Korvel",
                                 .children = {Text("Free to use.")}});
  app.advanceMillis(50);
  EXPECT_TRUE(matchesGolden(app, DAPPLET_GOLDEN_DIR, "about" + suffix()));
}

// Bool() gives false and then true, so each of the three tests runs once light and once dark,
// which makes six golden images.
INSTANTIATE_TEST_SUITE_P(Themes, GalleryGolden, ::testing::Bool());

}  // namespace
}  // namespace toolkit
