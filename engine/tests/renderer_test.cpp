#include <gtest/gtest.h>

#include <limits>

#include "engine/src/render/renderer.h"

namespace engine {
namespace {

constexpr Color kWhite = Color::rgb(255, 255, 255);
constexpr Color kRed = Color::rgb(255, 0, 0);
constexpr Color kBlue = Color::rgb(0, 0, 255);

Framebuffer draw(const DisplayList& list, int w, int h, Color background = kWhite) {
  Framebuffer fb(w, h);
  Renderer().render(list, fb, background);
  return fb;
}

TEST(Renderer, SourceOverOfPremultipliedColours) {
  DisplayList list;
  list.fillRect({0, 0, 4, 4}, Paint::solid(kBlue));
  list.fillRect({0, 0, 2, 4}, Paint::solid(Color::rgba(255, 0, 0, 128)));
  Framebuffer fb = draw(list, 4, 4, Color{0, 0, 0, 0});
  EXPECT_EQ(fb.pixel(3, 0), 0xFF0000FFu);
  // 128/255 red over blue: red 128, blue 255 * 127/255.
  EXPECT_EQ(fb.pixel(0, 0), 0xFF80007Fu);

  DisplayList onClear;
  onClear.fillRect({0, 0, 1, 1}, Paint::solid(Color::rgba(255, 0, 0, 128)));
  EXPECT_EQ(draw(onClear, 1, 1, Color{0, 0, 0, 0}).pixel(0, 0), 0x80800000u);
}

TEST(Renderer, TransformsAndRectClipsSnapToPixels) {
  DisplayList list;
  list.scale(2, 2);
  list.translate(1, 1);
  list.clipRect({0.2f, 0.3f, 3.3f, 10});                 // device 2.4 .. 8.6 -> pixels 2 .. 9
  list.fillRect({-10, -10, 20, 2}, Paint::solid(kRed));  // device y up to 6
  Framebuffer fb = draw(list, 12, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 12; ++x) {
      bool inside = x >= 2 && x < 9 && y >= 3 && y < 6;
      ASSERT_EQ(fb.pixel(x, y), inside ? 0xFFFF0000u : 0xFFFFFFFFu) << x << "," << y;
    }
  }
}

TEST(Renderer, RoundedClipIsAntiAliasedAndNests) {
  DisplayList list;
  list.clipRoundedRect({{0, 0, 20, 20}, CornerRadii::all(10)});  // a circle
  list.clipRect({0, 0, 10, 20});
  list.fillRect({0, 0, 20, 20}, Paint::solid(kRed));
  Framebuffer fb = draw(list, 20, 20);
  EXPECT_EQ(fb.pixel(0, 0), 0xFFFFFFFFu);  // outside the circle
  EXPECT_EQ(fb.pixel(5, 10), 0xFFFF0000u);
  EXPECT_EQ(fb.pixel(15, 10), 0xFFFFFFFFu);  // outside the rectangle
  uint32_t edge = fb.pixel(2, 3);            // on the circle's edge: a blend
  EXPECT_NE(edge, 0xFFFFFFFFu);
  EXPECT_NE(edge, 0xFFFF0000u);
}

TEST(Renderer, OpacityLayerBlendsTheGroupOnce) {
  DisplayList list;
  list.saveLayer(0.5f);
  list.fillRect({0, 0, 6, 4}, Paint::solid(kRed));
  list.fillRect({3, 0, 9, 4}, Paint::solid(kRed));
  list.restore();
  Framebuffer fb = draw(list, 10, 4);
  // Overlap and single cover look the same: the layer is blended as a whole.
  EXPECT_EQ(fb.pixel(1, 1), fb.pixel(4, 1));
  EXPECT_EQ(fb.pixel(1, 1), 0xFFFF7F7Fu);
  EXPECT_EQ(fb.pixel(9, 1), 0xFFFFFFFFu);
}

TEST(Renderer, LinearGradientRunsFromStartToEnd) {
  DisplayList list;
  list.fillRect({0, 0, 256, 1},
                Paint::linear({0, 0}, {256, 0}, {{0, Color::rgb(0, 0, 0)}, {1, kWhite}}));
  Framebuffer fb = draw(list, 256, 1);
  EXPECT_EQ(fb.pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(fb.pixel(255, 0), 0xFFFFFFFFu);
  int previous = -1;
  for (int x = 0; x < 256; ++x) {
    int v = static_cast<int>(fb.pixel(x, 0) & 0xFF);
    ASSERT_GE(v, previous);
    ASSERT_NEAR(v, x, 1);
    previous = v;
  }
  // The same gradient through a scale lands on the same pixels.
  DisplayList scaled;
  scaled.scale(2, 1);
  scaled.fillRect({0, 0, 128, 1},
                  Paint::linear({0, 0}, {128, 0}, {{0, Color::rgb(0, 0, 0)}, {1, kWhite}}));
  Framebuffer fb2 = draw(scaled, 256, 1);
  for (int x = 0; x < 256; ++x) ASSERT_EQ(fb2.pixel(x, 0), fb.pixel(x, 0)) << x;
}

TEST(Renderer, BorderIsDrawnInside) {
  DisplayList list;
  list.border({{2, 2, 12, 10}, {}}, 1, Paint::solid(kBlue));
  Framebuffer fb = draw(list, 14, 12);
  EXPECT_EQ(fb.pixel(2, 5), 0xFF0000FFu);
  EXPECT_EQ(fb.pixel(11, 5), 0xFF0000FFu);
  EXPECT_EQ(fb.pixel(6, 2), 0xFF0000FFu);
  EXPECT_EQ(fb.pixel(6, 9), 0xFF0000FFu);
  EXPECT_EQ(fb.pixel(6, 5), 0xFFFFFFFFu);
  EXPECT_EQ(fb.pixel(1, 5), 0xFFFFFFFFu);
  EXPECT_EQ(fb.pixel(12, 5), 0xFFFFFFFFu);
}

TEST(Renderer, HugeRadiiAreClampedToAPill) {
  DisplayList huge;
  huge.fillRoundedRect({{0, 0, 30, 30}, CornerRadii::all(1e6f)}, Paint::solid(kRed));
  DisplayList oval;
  oval.fillOval({0, 0, 30, 30}, Paint::solid(kRed));
  Framebuffer a = draw(huge, 30, 30);
  Framebuffer b = draw(oval, 30, 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      ASSERT_NEAR(a.pixel(x, y) & 0xFF, b.pixel(x, y) & 0xFF, 2) << x << "," << y;
    }
  }
}

TEST(Renderer, BadInputDrawsNothingAndDoesNotCrash) {
  DisplayList list;
  list.restore();                                   // unmatched
  list.fillRect({5, 5, 2, 2}, Paint::solid(kRed));  // negative size
  list.fillRoundedRect({{0, 0, -4, 10}, CornerRadii::all(-3)}, Paint::solid(kRed));
  list.fillOval({3, 3, 3, 3}, Paint::solid(kRed));
  list.border({{0, 0, 10, 10}, {}}, -1, Paint::solid(kRed));
  list.fillPath(Path{}, Paint::solid(kRed));
  list.fillRect({0, 0, 10, 10}, Paint::linear({1, 1}, {1, 1}, {}));  // no stops: transparent
  list.saveLayer(std::numeric_limits<float>::quiet_NaN());
  list.scale(0, 0);
  list.fillRect({0, 0, 10, 10}, Paint::solid(kRed));
  list.save();  // never restored
  Framebuffer fb = draw(list, 10, 10);
  for (uint32_t p : fb.pixels()) ASSERT_EQ(p, 0xFFFFFFFFu);
  Framebuffer empty(0, 0);
  Renderer().render(list, empty, kWhite);
}

// A scene with every kind of op, for comparing repaints.
DisplayList busyScene(Color accent) {
  DisplayList list;
  list.scale(1.5f, 1.5f);
  list.fillRect({0, 0, 60, 40}, Paint::solid(Color::rgb(240, 240, 245)));
  list.save();
  list.clipRoundedRect({{4.3f, 3.1f, 50, 33}, {9, 3, 0, 12}});
  list.fillRect({0, 0, 60, 40},
                Paint::linear({0, 0}, {60, 40}, {{0, kRed}, {0.5f, accent}, {1, kBlue}}));
  list.restore();
  list.saveLayer(0.6f);
  list.fillOval({20.2f, 10.7f, 44.9f, 31.3f}, Paint::solid(accent));
  list.border({{10.5f, 10.5f, 30, 28}, CornerRadii::all(4)}, 1,
              Paint::solid(Color::rgb(20, 20, 20)));
  list.restore();
  Path tri;
  tri.moveTo({30, 2});
  tri.lineTo({55, 38});
  tri.lineTo({5, 36.5f});
  tri.setFillRule(FillRule::kEvenOdd);
  list.fillPath(tri, Paint::solid(accent.withAlpha(100)));
  return list;
}

TEST(Renderer, RepaintOfDamageMatchesAFullFrame) {
  DisplayList scene = busyScene(Color::rgb(0, 160, 60));
  Framebuffer full = draw(scene, 90, 60);
  // Start from another frame's pixels, then repaint the damage of several rectangles.
  Framebuffer fb = draw(busyScene(Color::rgb(200, 100, 0)), 90, 60);
  fb.takeDamage();
  std::vector<IRect> damage{{10, 7, 31, 29}, {33, 40, 90, 60}, {0, 0, 3, 3}};
  Renderer().render(scene, fb, kWhite, damage);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 90; ++x) {
      bool damaged = false;
      for (const IRect& d : damage)
        damaged |= x >= d.left && x < d.right && y >= d.top && y < d.bottom;
      if (damaged) {
        ASSERT_EQ(fb.pixel(x, y), full.pixel(x, y)) << x << "," << y;
      }
    }
  }
  ASSERT_FALSE(fb.damage().empty());
  for (const IRect& d : fb.damage()) {
    bool fromInput = false;
    for (const IRect& in : damage) fromInput |= d.contains(in);
    EXPECT_TRUE(fromInput);
  }
}

// What an opaque shape covers entirely is not drawn beneath it, nor cleared. Wrapped in a layer
// of full opacity the same list is drawn with nothing skipped and gives the same pixels: each
// damaged rectangle, on a frame of other pixels, must match it.
TEST(Renderer, WhatAnOpaqueShapeCoversIsSkippedWithoutChangingAPixel) {
  auto scene = [](bool whole) {
    DisplayList list;
    if (whole) list.saveLayer(1);
    list.scale(1.25f, 1.25f);
    list.fillRect({0, 0, 96, 64}, Paint::solid(Color::rgb(250, 248, 255)));
    list.fillRect({3.3f, 2.7f, 40.1f, 30.6f}, Paint::solid(Color::rgba(0, 90, 200, 120)));
    // A card at fractional places, with a swatch whose radius is over half its side.
    list.fillRoundedRect({{10.4f, 8.3f, 80.6f, 58.7f}, CornerRadii::all(12)},
                         Paint::solid(Color::rgb(240, 236, 246)));
    list.border({{10.4f, 8.3f, 80.6f, 58.7f}, CornerRadii::all(12)}, 1,
                Paint::solid(Color::rgb(200, 196, 208)));
    list.fillRoundedRect({{20.2f, 18.5f, 44.2f, 42.5f}, CornerRadii::all(16)},
                         Paint::solid(Color::rgb(224, 160, 32)));
    // Opaque, but seen through a rounded clip or a half-transparent layer: covers nothing.
    list.save();
    list.clipRoundedRect({{50, 20, 76, 50}, CornerRadii::all(6)});
    list.fillRect({48, 18, 78, 52}, Paint::solid(Color::rgb(20, 120, 40)));
    list.restore();
    list.saveLayer(0.5f);
    list.fillRect({60.5f, 30, 75, 45}, Paint::solid(Color::rgb(200, 0, 0)));
    list.restore();
    list.fillRect({52, 44.25f, 70.5f, 56}, Paint::solid(Color::rgb(0, 0, 0)));
    // Inverted, so drawn as nothing: it covers nothing either.
    list.fillRect({96, 64, 0, 0}, Paint::solid(Color::rgb(0, 0, 0)));
    list.fillRoundedRect({{96, 64, 0, 0}, CornerRadii::all(2)}, Paint::solid(Color::rgb(0, 0, 0)));
    if (whole) list.restore();
    return list;
  };
  const std::vector<IRect> damages{
      {0, 0, 120, 80},   // the whole frame: the background covers it
      {31, 29, 49, 47},  // inside the swatch's straight bands
      {24, 22, 56, 54},  // the swatch's box, its corners over the card
      {14, 11, 30, 26},  // across the card's corner
      {50, 12, 60, 24},  // across the card's fractional edge
      {62, 25, 96, 62},  // the rounded clip, the layer and the last rectangle's fractional edge
      {66, 56, 88, 60},  // under the last rectangle only
  };
  for (const IRect& damage : damages) {
    Framebuffer general(120, 80);
    Framebuffer skipped(120, 80);
    // Pixels of another frame: a clearing left out where it was needed would show them.
    for (Framebuffer* fb : {&general, &skipped}) {
      for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 120; ++x) fb->row(y)[x] = 0xFF000000u | (x * 2654435761u ^ y * 40503u);
      }
    }
    Renderer().render(scene(true), general, kWhite, std::span<const IRect>(&damage, 1));
    Renderer().render(scene(false), skipped, kWhite, std::span<const IRect>(&damage, 1));
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 120; ++x) {
        ASSERT_EQ(skipped.pixel(x, y), general.pixel(x, y))
            << x << "," << y << " in damage " << damage.left << "," << damage.top;
      }
    }
  }
}

}  // namespace
}  // namespace engine
