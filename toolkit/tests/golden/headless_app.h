#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/src/headless/headless_engine.h"
#include "toolkit/src/app/app_lifetime.h"
#include "toolkit/src/core/app.h"
#include "toolkit/src/engine/engine.h"
#include "toolkit/src/state/provider_container.h"

namespace toolkit::testing {

// A view tree running on the engine's headless backend: real text, real rasteriser, fake clock.
// What the golden images are drawn with.
class HeadlessApp {
 public:
  HeadlessApp(ViewPtr root, double width, double height, bool dark = false,
              std::vector<Override> overrides = {});
  ~HeadlessApp();

  engine::HeadlessEngine& headless() { return _headless; }
  App& app() { return _lifetime->app(); }
  const engine::Framebuffer& framebuffer() const { return _headless.framebuffer(); }
  void advanceMillis(int ms) { _headless.advance(static_cast<std::int64_t>(ms) * 1000, 16'000); }
  void moveTo(float x, float y);
  void click(float x, float y, int button = 1);
  void press(float x, float y, int button = 1);
  void release(float x, float y, int button = 1);
  // Writes the last frame; false when it cannot.
  bool writePng(const std::string& path) const;

 private:
  static int _entry(const EngineAppApi* api, int argc, const char* const* argv);
  static HeadlessApp* _starting;

  ViewPtr _root;
  engine::HeadlessEngine _headless;
  std::vector<Override> _overrides;
  std::unique_ptr<Engine> _engine;
  std::unique_ptr<AppLifetime> _lifetime;
};

// Compares a frame with the golden image `name` in `goldenDir`, allowing a sliver of
// anti-aliasing noise. With DAPPLET_UPDATE_GOLDENS=1 in the environment it writes the golden
// instead. The frame is also left in the build folder as <name>.png for looking at.
::testing::AssertionResult matchesGolden(const HeadlessApp& app, const std::string& goldenDir,
                                         const std::string& name);

}  // namespace toolkit::testing
