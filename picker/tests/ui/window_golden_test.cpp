// Golden images of the whole window at its start size, drawn by the engine's headless backend
// with Debian's fonts: both themes, four languages with different scripts and word lengths, an
// empty history and a full one.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "core/src/app/korvel_app.h"
#include "core/tests/fake_settings.h"
#include "picker/main.h"
#include "picker/tests/ui/app_fixture.h"
#include "toolkit/tests/golden/headless_app.h"

namespace dapplet {
namespace {

using toolkit::testing::HeadlessApp;
using toolkit::testing::matchesGolden;

// Twenty-four picks, newest first: saturated, pastel, greys, black and white, so that the tile
// borders show on both pages.
constexpr const char* kFullHistory =
    R"(["#3366CC","#E53935","#FFB300","#43A047","#1E88E5","#8E24AA","#FFFFFF","#000000",)"
    R"("#00ACC1","#6D4C41","#F06292","#9E9D24","#FFCDD2","#C8E6C9","#BBDEFB","#FFF9C4",)"
    R"("#212121","#757575","#BDBDBD","#F5F5F5","#004D40","#BF360C","#311B92","#1A2B3C"])";

using Case = std::tuple<const char* /*locale*/, bool /*dark*/, bool /*full history*/>;

class WindowGolden : public ::testing::TestWithParam<Case> {};

TEST_P(WindowGolden, WholeWindowAtStartSize) {
  const auto [locale, dark, full] = GetParam();
  std::map<std::string, std::string> stored{{"locale", locale},
                                            {"themeMode", dark ? "dark" : "light"}};
  if (full) stored["pick.history"] = kFullHistory;
  auto settings = std::make_shared<korvel::testing::FakeSettings>(stored);
  auto desktop = std::make_shared<testing::FakeDesktop>();
  desktop->color = PickedColor{51, 102, 204};

  HeadlessApp app(korvel::KorvelApp(toolkit::make<DappletHome>()), 1100, 760, false,
                  testing::dappletOverrides(kDappletSpec, settings, desktop));
  // One sample of the desktop, then the swatch's and the theme's animations run out.
  app.advanceMillis(600);

  const std::string name =
      std::string("window_") + locale + (dark ? "_dark" : "_light") + (full ? "_full" : "_empty");
  EXPECT_TRUE(matchesGolden(app, DAPPLET_GOLDEN_DIR, name));
}

// On a Wayland desktop whose person refused screen sharing: the notice with its reason and the
// button to ask again, and the hint of what works there.
TEST(WaylandWindowGolden, RefusedSharing) {
  setenv("WAYLAND_DISPLAY", "wayland-test", 1);
  auto settings = std::make_shared<korvel::testing::FakeSettings>(
      std::map<std::string, std::string>{{"locale", "de"}, {"themeMode", "light"}});
  auto desktop = std::make_shared<testing::FakeDesktop>();
  desktop->failWith = "refused";
  desktop->accessNow.problem = ScreenAccess::Problem::kRefused;
  HeadlessApp app(korvel::KorvelApp(toolkit::make<DappletHome>()), 1100, 760, false,
                  testing::dappletOverrides(kDappletSpec, settings, desktop));
  app.advanceMillis(600);
  EXPECT_TRUE(matchesGolden(app, DAPPLET_GOLDEN_DIR, "window_de_light_wayland_refused"));
  unsetenv("WAYLAND_DISPLAY");
}

INSTANTIATE_TEST_SUITE_P(LanguagesThemesHistories, WindowGolden,
                         ::testing::Combine(::testing::Values("en", "de", "ja", "ru"),
                                            ::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           return std::string(std::get<0>(p.param)) +
                                  (std::get<1>(p.param) ? "_dark" : "_light") +
                                  (std::get<2>(p.param) ? "_full" : "_empty");
                         });

}  // namespace
}  // namespace dapplet
