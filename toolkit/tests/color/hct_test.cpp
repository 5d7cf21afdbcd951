#include "toolkit/src/color/hct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "toolkit/src/color/hct_solver.h"
#include "toolkit/src/color/srgb.h"
#include "toolkit/tests/color/expected.h"

namespace toolkit {
namespace {

TEST(SrgbTest, LightnessAndLuminanceAtKnownPoints) {
  EXPECT_NEAR(lstarFromColor(Color(0xFFFFFFFF)), 100.0, 1e-9);
  EXPECT_NEAR(lstarFromColor(Color(0xFF000000)), 0.0, 1e-9);
  // L* 50 is the grey 0x77 on sRGB displays; L* 8 lies on the linear segment near black.
  EXPECT_EQ(colorFromLstar(50.0), Color(0xFF777777));
  EXPECT_NEAR(yFromLstar(50.0), 18.418651851244416, 1e-12);
  for (double lstar : {0.0, 1.0, 7.9, 8.1, 33.3, 50.0, 99.0, 100.0}) {
    EXPECT_NEAR(lstarFromY(yFromLstar(lstar)), lstar, 1e-9) << lstar;
  }
  for (int channel : {0, 1, 10, 11, 128, 254, 255}) {
    EXPECT_EQ(delinearized(linearized(channel)), channel) << channel;
  }
}

TEST(HctTest, SeedsHaveTheReferenceHueChromaAndTone) {
  for (const auto& s : expectedValues()["schemes"]) {
    const std::string seed = s["seed"];
    const Hct hct = Hct::fromColor(colorFromHex(seed));
    // Greys have a chroma of nearly nothing and a hue that is only rounding noise; for them
    // the hue is still compared, as the grey palettes take it up.
    EXPECT_NEAR(hct.hue(), s["hue"].get<double>(), 1e-9) << seed;
    EXPECT_NEAR(hct.chroma(), s["chroma"].get<double>(), 1e-9) << seed;
    EXPECT_NEAR(hct.tone(), s["tone"].get<double>(), 1e-9) << seed;
    EXPECT_EQ(hct.color(), colorFromHex(seed));
  }
}

TEST(HctTest, SolverGivesTheReferenceColourOnAGrid) {
  ASSERT_GE(expectedValues()["solver"].size(), 1000u);
  for (const auto& e : expectedValues()["solver"]) {
    const double hue = e[0];
    const double chroma = e[1];
    const double tone = e[2];
    const Color expected = colorFromHex(e[3]);
    EXPECT_EQ(solveHct(hue, chroma, tone), expected)
        << "hue " << hue << ", chroma " << chroma << ", tone " << tone << ": expected "
        << e[3].get<std::string>();
  }
}

TEST(HctTest, SolvedColoursKeepToneAndHueAndCapChroma) {
  for (double hue : {0.0, 27.0, 101.5, 180.0, 282.0, 359.0}) {
    for (double tone : {5.0, 30.0, 50.0, 70.0, 95.0}) {
      // Reachable chroma: kept. Hue is loose where chroma is small, as rounding to 8 bits moves
      // a faint colour's hue a lot.
      const Hct faint = Hct::from(hue, 4.0, tone);
      EXPECT_NEAR(faint.tone(), tone, 0.5) << hue << " " << tone;
      EXPECT_NEAR(faint.chroma(), 4.0, 1.0) << hue << " " << tone;
      // Unreachable chroma: the strongest colour of that hue and tone, which is less.
      const Hct strong = Hct::from(hue, 200.0, tone);
      EXPECT_NEAR(strong.tone(), tone, 0.5) << hue << " " << tone;
      EXPECT_LT(strong.chroma(), 200.0);
      EXPECT_GT(strong.chroma(), faint.chroma());
      const double hueError = std::abs(std::remainder(strong.hue() - hue, 360.0));
      // Near white the 8-bit steps are coarse and the hue lands up to a few degrees off.
      EXPECT_LT(hueError, 3.0) << hue << " " << tone;
    }
  }
}

TEST(HctTest, SolverRoundTripsSrgbColours) {
  for (std::uint32_t argb : {0xFF3D5AFEu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
                             0xFF123456u, 0xFF808080u, 0xFFE4572Eu, 0xFF010203u}) {
    const Hct hct = Hct::fromColor(Color(argb));
    EXPECT_EQ(Hct::from(hct.hue(), hct.chroma(), hct.tone()).color(), Color(argb))
        << std::hex << argb;
  }
}

TEST(HctTest, ExtremeTonesAndNoChromaGiveGreys) {
  EXPECT_EQ(solveHct(120.0, 50.0, 0.0), Color(0xFF000000));
  EXPECT_EQ(solveHct(120.0, 50.0, 100.0), Color(0xFFFFFFFF));
  EXPECT_EQ(solveHct(120.0, 0.0, 50.0), Color(0xFF777777));
  // Hue is an angle: one turn more or less is the same colour.
  EXPECT_EQ(solveHct(-90.0, 30.0, 60.0), solveHct(270.0, 30.0, 60.0));
  EXPECT_EQ(solveHct(450.0, 30.0, 60.0), solveHct(90.0, 30.0, 60.0));
}

}  // namespace
}  // namespace toolkit
