#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/src/app/app_providers.h"
#include "core/src/app/korvel_app.h"
#include "core/src/app/locale.h"
#include "core/tests/fake_settings.h"
#include "picker/main.h"
#include "picker/src/logic/screen_probe.h"
#include "toolkit/tests/harness/fake_engine.h"
#include "toolkit/tests/harness/tester.h"

namespace dapplet::testing {

// The desktop as the picker sees it: one pointer position, the colour there, the left button.
class FakeDesktop final : public ScreenProbe {
 public:
  std::optional<ScreenPoint> cursorPos() override { return ScreenPoint{100, 200}; }
  std::optional<PickedColor> colorAt(int, int) override {
    if (failWith) throw std::runtime_error(*failWith);
    return color;
  }
  bool leftButtonDown() override { return down; }
  bool watchPresses(const ProbeLoop&, std::function<void()> onPress) override {
    if (!seesPresses) return false;
    tellPress = std::move(onPress);
    return true;
  }
  std::vector<ScreenPress> takePresses() override { return std::exchange(presses, {}); }
  void watchShortcut(const ProbeLoop&, const std::string& description,
                     const std::function<void()>& onActivated) override {
    shortcutDescription = description;
    pressShortcut = onActivated;
  }
  ScreenAccess access() const override { return accessNow; }
  void askAgain() override { ++askedAgain; }

  // A press and release too quick for any sample, over the current colour, told to the tool as
  // the system's loop would tell it.
  void quickClick() {
    presses.push_back({{100, 200}, color});
    if (tellPress) tellPress();
  }

  std::optional<PickedColor> color;
  bool down = false;
  std::optional<std::string> failWith;
  // Whether presses are seen as events, as the system probes see them.
  bool seesPresses = true;
  std::function<void()> tellPress;
  std::vector<ScreenPress> presses;
  // The desktop's shortcut as registered: its description, and its press.
  std::optional<std::string> shortcutDescription;
  std::function<void()> pressShortcut;
  // How the desktop's leave to read the screen stands, and how often it was asked again.
  ScreenAccess accessNow;
  int askedAgain = 0;
};

// What start-up would provide, with the settings in memory, a fake desktop and the language fixed
// by the settings alone.
inline std::vector<toolkit::Override> dappletOverrides(
    const korvel::AppSpec& spec, std::shared_ptr<korvel::testing::FakeSettings> settings,
    std::shared_ptr<FakeDesktop> desktop) {
  return {korvel::appSpecProvider.overrideWithValue(spec),
          korvel::settingsServiceProvider.overrideWithValue(
              std::static_pointer_cast<korvel::SettingsService>(std::move(settings))),
          screenProbeProvider.overrideWithValue(
              std::static_pointer_cast<ScreenProbe>(std::move(desktop))),
          korvel::korvelLocaleProvider.overrideWith([] {
            return std::make_unique<korvel::KorvelLocaleController>(korvel::KorvelLocaleSources{
                [] { return std::nullopt; }, [](const std::string&) { return std::nullopt; },
                [] { return std::nullopt; }});
          })};
}

// The whole tool (frame, shell, picker screen) on the test engine.
struct DappletUnderTest {
  explicit DappletUnderTest(std::map<std::string, std::string> stored = {},
                            toolkit::Size size = {1100, 760},
                            const korvel::AppSpec& spec = kDappletSpec)
      : settings(std::make_shared<korvel::testing::FakeSettings>(std::move(stored))),
        desktop(std::make_shared<FakeDesktop>()),
        tester(korvel::KorvelApp(toolkit::make<DappletHome>()),
               dappletOverrides(spec, settings, desktop), size) {}

  // The fake engine, when the tests run on it (channel calls are seen only there).
  toolkit::testing::FakeEngine* fakeEngine() {
    return dynamic_cast<toolkit::testing::FakeEngine*>(&tester.backend());
  }

  std::shared_ptr<korvel::testing::FakeSettings> settings;
  std::shared_ptr<FakeDesktop> desktop;
  toolkit::testing::Tester tester;
};

}  // namespace dapplet::testing
