#include "host/icon/logo_mark.h"

#include <array>
#include <initializer_list>

#include "core/src/ui/theme.h"
#include "engine/src/render/renderer.h"
#include "toolkit/src/color/scheme_tonal_spot.h"

namespace ostrel_icon {

namespace {

using engine::Point;

// The letter, drawn here rather than taken from a font so the icon is the same on every build
// machine. Units of a 1000-unit em, y downwards, cap height 700: the stem, the upper arm and the
// lower leg, each a closed outline of the same winding, filled together with the non-zero rule.
constexpr float kEm = 1000;
constexpr float kLetterWidth = 705;
constexpr float kCapHeight = 700;
constexpr std::array<std::initializer_list<Point>, 3> kLetter = {{
    {{0, 0}, {230, 0}, {230, 700}, {0, 700}},
    {{230, 300}, {430, 0}, {690, 0}, {300, 560}, {230, 560}},
    {{410, 330}, {705, 700}, {415, 700}, {230, 480}},
}};

engine::Color ToColor(uint32_t argb) { return engine::Color::fromArgb(argb); }

}  // namespace

LogoColors LightLogoColors() {
  // The light scheme of the maker's seed: the colours of the mark in the light frame.
  const toolkit::ColorScheme scheme =
      toolkit::tonalSpotScheme(korvel::kKorvelSeedColor, toolkit::Brightness::kLight);
  return {scheme.primary.argb(), scheme.tertiary.argb(), scheme.onPrimary.argb()};
}

void DrawLogoMark(engine::DisplayList& list, float size, const LogoColors& colors) {
  const float radius = 0.28f * size;
  const engine::RoundedRect square{{0, 0, size, size}, {radius, radius, radius, radius}};
  list.fillRoundedRect(
      square, engine::Paint::linear({0, 0}, {size, size},
                                    {{0, ToColor(colors.primary)}, {1, ToColor(colors.tertiary)}}));

  // Font size 0.62 of the mark; the letter's box centred.
  const float unit = 0.62f * size / kEm;
  const float left = (size - kLetterWidth * unit) / 2;
  const float top = (size - kCapHeight * unit) / 2;
  engine::Path letter;
  for (const auto& outline : kLetter) {
    bool first = true;
    for (const Point& p : outline) {
      const Point at{left + p.x * unit, top + p.y * unit};
      if (first) {
        letter.moveTo(at);
        first = false;
      } else {
        letter.lineTo(at);
      }
    }
    letter.close();
  }
  letter.setFillRule(engine::FillRule::kNonZero);
  list.fillPath(std::move(letter), engine::Paint::solid(ToColor(colors.onPrimary)));
}

std::vector<engine::Image> DrawApplicationIcon(std::initializer_list<int> sizes) {
  const LogoColors colors = LightLogoColors();
  std::vector<engine::Image> images;
  for (int size : sizes) {
    engine::DisplayList list;
    DrawLogoMark(list, static_cast<float>(size), colors);
    engine::Framebuffer framebuffer(size, size);
    engine::Renderer().render(list, framebuffer, engine::Color{0, 0, 0, 0});
    images.push_back(engine::imageOf(framebuffer));
  }
  return images;
}

}  // namespace ostrel_icon
