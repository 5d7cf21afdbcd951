/*
 * Checks the geometry of wrapping, flexible and scrolling widgets by laying out small trees in a
 * Tester and reading back rectangles, sizes and drawn fills. Children carry keys or distinct texts
 * so that a test can find them again after layout. The wrap and flex trees sit in a top-left
 * Align, which pins them to the origin, so expected positions can be written as plain sums. The
 * scroll tests share one fixture page and follow its first row as wheel and drag input moves it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/src/widgets/align.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/padding.h"
#include "toolkit/src/widgets/page.h"
#include "toolkit/src/widgets/scroll_view.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/wrap.h"
#include "toolkit/tests/widgets/widget_test_support.h"

namespace toolkit {
namespace {

using testing::inApp;
using testing::Tester;

std::vector<ViewPtr> tiles(int n) {
  std::vector<ViewPtr> out;
  for (int i = 0; i < n; ++i) out.push_back(Keyed("tile" + std::to_string(i), SizedBox(56, 56)));
  return out;
}

TEST(WrapTest, TilesFlowIntoRunsWithSpacingInBothDirections) {
  struct Case {
    float width;
    int perRun;
  };
  // 56 wide tiles 10 apart: n tiles need 56n + 10(n-1).
  for (const Case c :
       {Case{56, 1}, Case{121, 1}, Case{122, 2}, Case{400, 6}, Case{716, 11}, Case{715, 10}}) {
    // The 2000 high window has room for the tallest case: 24 runs of one tile take 24 * 56 + 23 *
    // 10 = 1574.
    Tester t(Align(Alignment::topLeft(), SizedBox(c.width, std::nullopt, Wrap(tiles(24), 10, 10))),
             {}, {800, 2000});
    for (int i = 0; i < 24; ++i) {
      const Rect r = t.findKey("tile" + std::to_string(i))->globalRect();
      const int run = i / c.perRun;
      // A step of 66 is one tile plus its gap. At width 400 six tiles fit (386; a seventh would
      // need 452), so tile 13 lands in run 2, column 1, at x 66 and y 132.
      EXPECT_FLOAT_EQ(r.x, static_cast<float>(i % c.perRun) * 66) << c.width << " tile " << i;
      EXPECT_FLOAT_EQ(r.y, static_cast<float>(run) * 66) << c.width << " tile " << i;
    }
  }
}

TEST(FlexTest, FlexibleChildrenShareWhatTheOthersLeave) {
  Tester t(Align(Alignment::topLeft(),
                 SizedBox(300, 50,
                          Row({SizedBox(50, 10), Expanded(Keyed("a", SizedBox(std::nullopt, 10))),
                               Expanded(Keyed("b", SizedBox(std::nullopt, 10)), 2)}))));
  // The fixed box takes 50 of the 300, and the remaining 250 is split 1 to 2: a gets 83.3 and b
  // gets 166.7, starting at 133.3.
  EXPECT_FLOAT_EQ(t.findKey("a")->size().width, 250.f / 3);
  EXPECT_FLOAT_EQ(t.findKey("b")->globalRect().x, 50 + 250.f / 3);
  EXPECT_FLOAT_EQ(t.findKey("b")->size().width, 500.f / 3);
}

TEST(FlexTest, ALooseFlexibleTitleIsCutWhileItsNeighbourStaysWhole) {
  float versionWidth = 0;
  for (float width : {600.f, 200.f, 120.f}) {
    Tester t(Align(Alignment::topLeft(),
                   SizedBox(width, 40,
                            Row({Flexible(Text("A rather long application name", std::nullopt, 1)),
                                 Text("v0.1.0")},
                                {.mainAxisSize = MainAxisSize::kMin}))));
    const Rect version = t.findText("v0.1.0")->globalRect();
    // The widest pass runs first and sets the reference width that the narrower passes must match.
    if (versionWidth == 0) versionWidth = version.width;
    EXPECT_FLOAT_EQ(version.width, versionWidth) << width;  // never shortened
    EXPECT_LE(version.right(), width) << width;
    const Rect name = t.findText("A rather long application name")->globalRect();
    EXPECT_LE(name.right(), version.x) << width;
    if (width < 200) {
      EXPECT_LT(name.width, 100) << width;
    }
  }
}

class ScrollTest : public ::testing::Test {
 protected:
  // A page whose body scrolls a column of 20 rows 50 high.
  ViewPtr page() {
    std::vector<ViewPtr> rows;
    for (int i = 0; i < 20; ++i) {
      rows.push_back(Keyed("row" + std::to_string(i), SizedBox(std::nullopt, 50)));
    }
    // kMin keeps the column as high as its rows, 20 * 50 = 1000, which is the content height
    // behind the expected offsets.
    return inApp(
        Page({.title = Text("Title"),
              .body = ScrollView(
                  {.child = Column(std::move(rows), {.mainAxisSize = MainAxisSize::kMin})})}));
  }
};

TEST_F(ScrollTest, TheWheelScrollsWithinTheContentAtSeveralHeights) {
  struct Case {
    float height;
    float maxOffset;
  };
  // The body is the window less the 64 high header; the content is 1000 high.
  for (const Case c : {Case{600, 1000 - 536}, Case{300, 1000 - 236}, Case{1200, 0}}) {
    // At height 600 the limit is 1000 - 536 = 464. At 1200 the body is 1136 high, everything fits
    // and the rows must not move at all.
    Tester t(page(), {}, {400, c.height});
    const Point inside{200, 200};
    const float top = t.findKey("row0")->globalRect().y;
    t.scroll(inside, 120);
    EXPECT_FLOAT_EQ(t.findKey("row0")->globalRect().y, top - std::min(120.f, c.maxOffset))
        << c.height;
    // The offset carries over from the previous scroll, so 5000 overshoots the far end and -9000
    // then overshoots the start.
    t.scroll(inside, 5000);
    EXPECT_FLOAT_EQ(t.findKey("row0")->globalRect().y, top - c.maxOffset) << c.height;
    t.scroll(inside, -9000);
    EXPECT_FLOAT_EQ(t.findKey("row0")->globalRect().y, top) << c.height;
  }
}

TEST_F(ScrollTest, TheScrollBarDragsTheContentAndTheHeaderShowsContentUnderneath) {
  Tester t(page(), {}, {400, 600});
  const Color plain = testing::lightTheme().headerBar.background;
  // Reads the last drawn frame at each call, so it has to be called after the input whose effect
  // is wanted. The 0u has the type of op.argb, because the returns of a lambda must agree on one
  // type.
  auto headerColour = [&] {
    for (const auto& op : t.backend().lastFrame()) {
      if (op.kind == "fillRect" && op.top == 0 && op.bottom == 64) return op.argb;
    }
    return 0u;
  };
  EXPECT_EQ(headerColour(), plain.argb());
  const float top = t.findKey("row0")->globalRect().y;
  // Drag the thumb (at the right edge, top of the track) down by 100 of the 536 - thumb track.
  t.pointerDown({396, 64 + 20});
  t.pointerMove({396, 64 + 120});
  t.pointerUp({396, 64 + 120});
  const float moved = top - t.findKey("row0")->globalRect().y;
  EXPECT_GT(moved, 100);  // the content moves faster than the thumb
  EXPECT_NE(headerColour(), plain.argb());
  // Scrolling far back stops at offset 0, where no content lies under the header and its plain
  // colour returns.
  t.scroll({200, 300}, -5000);
  EXPECT_EQ(headerColour(), plain.argb());
}

}  // namespace
}  // namespace toolkit
