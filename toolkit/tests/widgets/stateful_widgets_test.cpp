/*
 * Tests widgets whose look changes after they are built: queued notes, selectable text and an
 * animated colour. Input and clock steps go in through the Tester, and the results are read from
 * painted texts, the clipboard or the fill rectangles of the last frame. Variables captured by the
 * builders and handlers are declared before the Tester, since the tree refers to them for as long
 * as it lives.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "toolkit/src/core/app.h"
#include "toolkit/src/widgets/align.h"
#include "toolkit/src/widgets/animated_color_box.h"
#include "toolkit/src/widgets/buttons.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/page.h"
#include "toolkit/src/widgets/selectable_text.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/tests/widgets/widget_test_support.h"

namespace toolkit {
namespace {

using namespace std::chrono_literals;
using testing::inApp;
using testing::Tester;

TEST(NoteBarTest, ANoteStaysForItsDurationAndClearingReplacesTheCurrentOne) {
  int copies = 0;
  Tester t(inApp(Page(
      {.body = make<Builder>([&](BuildContext& c) {
         return Align(Alignment::topLeft(),
                      FilledButton({.label = "Copy", .onPressed = [&c, &copies] {
                                      // The NoteBar is a local that ends with the handler while
                                      // the note stays up, so the notes themselves are held
                                      // elsewhere, reached through the context.
                                      NoteBar notes(c);
                                      notes.clear();
                                      notes.show({"copied " + std::to_string(++copies), 900ms});
                                    }}));
       })})));
  t.tap(t.findText("Copy"));
  EXPECT_TRUE(t.painted("copied 1"));
  // 850 ms is just short of the 900 ms duration, and the further 60 ms makes 910, just past it.
  t.advance(850ms);
  EXPECT_TRUE(t.painted("copied 1"));
  t.advance(60ms);
  EXPECT_FALSE(t.painted("copied 1"));

  // A second copy while the first note shows removes it at once, and the new one gets the
  // full 900 ms.
  t.tap(t.findText("Copy"));
  t.advance(500ms);
  t.tap(t.findText("Copy"));
  EXPECT_FALSE(t.painted("copied 2"));
  EXPECT_TRUE(t.painted("copied 3"));
  // The timer of "copied 2" had 400 ms left when it was replaced. If it were still running it
  // would take the new note down within this step.
  t.advance(850ms);
  EXPECT_TRUE(t.painted("copied 3"));
  t.advance(60ms);
  EXPECT_FALSE(t.painted("copied 3"));
}

TEST(NoteBarTest, NotesShownWithoutClearingWaitTheirTurn) {
  Tester t(inApp(Page({.body = make<Builder>([](BuildContext& c) {
                         return Align(Alignment::topLeft(),
                                      FilledButton({.label = "Go", .onPressed = [&c] {
                                                      NoteBar notes(c);
                                                      notes.show({"first", 1000ms});
                                                      notes.show({"second", 1000ms});
                                                    }}));
                       })})));
  t.tap(t.findText("Go"));
  EXPECT_TRUE(t.painted("first"));
  EXPECT_FALSE(t.painted("second"));
  // The second note's time starts when it appears, not when it is queued. With both timers started
  // together it would be gone at this check.
  t.advance(1010ms);
  EXPECT_TRUE(t.painted("second"));
  t.advance(1010ms);
  EXPECT_FALSE(t.painted("second"));
}

TEST(SelectableTextTest, DraggingSelectsAndCtrlCCopiesTheSelection) {
  Tester t(inApp(Align(Alignment::topLeft(),
                       SelectableText("rgb(26, 43, 60)", testing::lightTheme().text.bodyMedium))));
  const Rect r = t.findText("rgb(26, 43, 60)")->globalRect();
  // From the start to the middle: the first half of the text, whatever the font.
  t.pointerDown({r.x + 1, r.y + 5});
  t.pointerMove({r.center().x, r.y + 5});
  t.pointerUp({r.center().x, r.y + 5});
  t.pressKey('c', kControl);
  const std::string half = t.clipboard();
  // Half of the 15 characters is about 7. The range from 5 to 10 leaves room for fonts with uneven
  // glyph widths.
  EXPECT_GE(half.size(), 5u);
  EXPECT_LE(half.size(), 10u);
  EXPECT_EQ(half, std::string("rgb(26, 43, 60)").substr(0, half.size()));
  // The selection is painted under the text, from its start.
  bool highlighted = false;
  for (const auto& op : t.backend().lastFrame()) {
    // A highlight must start exactly at the text's left edge and end near the middle, at most 8
    // past it, because the selection ends between two glyphs and not at the pointer.
    highlighted = highlighted || (op.kind == "fillRect" && op.left == r.x && op.right > r.x + 10 &&
                                  op.right < r.center().x + 8);
  }
  EXPECT_TRUE(highlighted);
  // Dragging past the end takes the rest.
  t.pointerDown({r.x + 1, r.y + 5});
  // The pointer is now 40 outside the text, so the drag has to go on following it beyond the
  // widget's bounds.
  t.pointerMove({r.right() + 40, r.y + 5});
  t.pointerUp({r.right() + 40, r.y + 5});
  t.pressKey('c', kControl);
  EXPECT_EQ(t.clipboard(), "rgb(26, 43, 60)");
}

TEST(SelectableTextTest, TheContextMenuCopiesAndSelectsAll) {
  Tester t(inApp(Align(Alignment::topLeft(),
                       SelectableText("hsl(210, 40%, 17%)", testing::lightTheme().text.bodyMedium)),
                 ThemeMode::light, {"de"}));
  const Rect r = t.findText("hsl(210, 40%, 17%)")->globalRect();
  // Button 3 is the right mouse button, which opens the context menu.
  t.tapAt(r.center(), 3);
  ASSERT_TRUE(t.painted("Alles auswählen"));
  t.tap(t.findText("Alles auswählen"));
  EXPECT_FALSE(t.painted("Alles auswählen"));
  // The selection has to survive both the closing of the menu and this second right click, or
  // there would be nothing to copy.
  t.tapAt(r.center(), 3);
  t.tap(t.findText("Kopieren"));
  EXPECT_EQ(t.clipboard(), "hsl(210, 40%, 17%)");
}

TEST(SelectableTextTest, CopyIsOfferedOnlyWithASelectionAndFocusLeavingClearsIt) {
  int presses = 0;
  Tester t(inApp(Align(Alignment::topLeft(),
                       Column({SelectableText("#1A2B3C", testing::lightTheme().text.bodyMedium),
                               FilledButton({.label = "Other", .onPressed = [&] { ++presses; }})},
                              {.crossAxisAlignment = CrossAxisAlignment::kStart}))));
  const Rect r = t.findText("#1A2B3C")->globalRect();
  t.tapAt(r.center(), 3);
  t.tap(t.findText("Copy"));  // disabled: nothing selected
  EXPECT_EQ(t.clipboard(), "");
  // Clicking a disabled entry leaves the menu open, so Escape is needed to close it before going
  // on.
  EXPECT_TRUE(t.painted("Copy"));
  t.pressKey(keys::kEscape);

  t.pressKey('a', kControl);  // no focus yet: nothing happens
  // A left click gives the text the focus, and from here the shortcuts reach it.
  t.tapAt({r.x + 1, r.y + 5});
  t.pressKey('a', kControl);
  t.pressKey('c', kControl);
  EXPECT_EQ(t.clipboard(), "#1A2B3C");
  // The search is by exact colour, so this has to match how the widget derives its highlight from
  // the theme: the primary colour at 0.4 opacity.
  const Color highlight = testing::lightTheme().colors.primary.withOpacity(0.4);
  auto highlighted = [&] {
    for (const auto& op : t.backend().lastFrame()) {
      if (op.kind == "fillRect" && op.argb == highlight.argb()) return true;
    }
    return false;
  };
  EXPECT_TRUE(highlighted());
  t.pressKey(keys::kTab);  // focus moves to the button: the selection goes
  EXPECT_FALSE(highlighted());
  t.pressKey(keys::kEnter);
  // The press shows that Tab really moved the focus to the button and did not merely take it from
  // the text.
  EXPECT_EQ(presses, 1);
}

TEST(AnimatedColorBoxTest, MovesLinearlyToTheNewColourOverItsDuration) {
  // The builder reads this variable by reference at each build, so a new value takes effect at the
  // next rebuild.
  Color colour(0xFF000000);
  Tester t(Align(Alignment::topLeft(), make<Builder>([&](BuildContext&) {
                   return AnimatedColorBox(
                       {.color = colour, .duration = 120ms, .child = SizedBox(140, 140)});
                 })));
  // Recognises the box by its width of 140, and returns a default Color if the last frame has no
  // such rectangle.
  auto fill = [&] {
    for (const auto& op : t.backend().lastFrame()) {
      if (op.kind == "fillRect" && op.right - op.left == 140) return Color(op.argb);
    }
    return Color();
  };
  EXPECT_EQ(fill(), Color(0xFF000000));
  colour = Color(0xFFFFFFFF);
  // Assigning to a plain variable tells the app nothing, so the rebuild has to be asked for.
  t.app().markNeedsBuild();
  t.pump();  // the frame that starts the animation
  t.advance(64ms);
  // Frames come every 16 ms: past the middle at 64 ms.
  const int mid = fill().red();
  // 64 of 120 ms gives 255 * 0.53 = 136, or 0x88. The range holds that but neither neighbouring
  // frame: 48 ms gives 102 and 80 ms gives 170.
  EXPECT_GE(mid, 0x70);
  EXPECT_LE(mid, 0x90);
  EXPECT_EQ(fill().red(), fill().blue());
  // 64 + 70 = 134 ms is past the end, so the colour must be exactly the target and not beyond it.
  t.advance(70ms);
  EXPECT_EQ(fill(), Color(0xFFFFFFFF));
  // At rest again: no more frames.
  const int frames = t.backend().framesDrawn();
  t.advance(500ms);
  EXPECT_EQ(t.backend().framesDrawn(), frames);
}

}  // namespace
}  // namespace toolkit
