/*
 * Runs a view tree in-process on a headless engine, feeds it pointer events and compares the
 * resulting frame with a stored PNG. The constructor hands the object to the engine's C-style
 * entry function through a static pointer; that function builds the `Engine` and the `AppLifetime`
 * on it and runs the tree. The pointer methods inject events into the backend, and `matchesGolden`
 * reads the framebuffer it leaves behind.
 */
#include "toolkit/tests/golden/headless_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/src/base/file.h"
#include "engine/src/image/png.h"
#include "toolkit/tests/harness/headless_backend.h"

namespace toolkit::testing {

// Set just around `start`, because the entry function has no parameter for user data. Constructing
// two apps at once on different threads would mix them up.
HeadlessApp* HeadlessApp::_starting = nullptr;

HeadlessApp::HeadlessApp(ViewPtr root, double width, double height, bool dark,
                         std::vector<Override> overrides)
    : _root(std::move(root)),
      _headless(width, height, 1, realTextServices()),
      _overrides(std::move(overrides)) {
  // Must precede `start`, so that the tree already sees the brightness when it is first run.
  _headless.view().dark = dark;
  _starting = this;
  _headless.start(&HeadlessApp::_entry);
  _starting = nullptr;
  _headless.pump();
}

HeadlessApp::~HeadlessApp() {
  // The lifetime was built on `*_engine`, so it goes first; both go while `_headless` still
  // exists.
  _lifetime.reset();
  _engine.reset();
}

int HeadlessApp::_entry(const EngineAppApi* api, int, const char* const*) {
  HeadlessApp* self = _starting;
  self->_engine = std::make_unique<Engine>(*api);
  self->_lifetime = std::make_unique<AppLifetime>(*self->_engine);
  // Moves the overrides out, so they serve a single run.
  self->_lifetime->run(self->_root, std::move(self->_overrides));
  return 0;
}

void HeadlessApp::moveTo(float x, float y) {
  EngineEvent e{};
  e.type = ENGINE_EVENT_POINTER_MOVE;
  e.x = x;
  e.y = y;
  _headless.inject(e);
}

void HeadlessApp::click(float x, float y, int button) {
  moveTo(x, y);
  press(x, y, button);
  release(x, y, button);
}

namespace {

EngineEvent buttonEvent(std::uint32_t type, float x, float y, int button) {
  EngineEvent e{};
  e.type = type;
  e.x = x;
  e.y = y;
  e.button = static_cast<std::uint32_t>(button);
  return e;
}

}  // namespace

void HeadlessApp::press(float x, float y, int button) {
  _headless.inject(buttonEvent(ENGINE_EVENT_POINTER_DOWN, x, y, button));
}

void HeadlessApp::release(float x, float y, int button) {
  _headless.inject(buttonEvent(ENGINE_EVENT_POINTER_UP, x, y, button));
}

bool HeadlessApp::writePng(const std::string& path) const {
  return engine::writePng(path, _headless.framebuffer());
}

::testing::AssertionResult matchesGolden(const HeadlessApp& app, const std::string& goldenDir,
                                         const std::string& name) {
  const engine::Image frame = engine::imageOf(app.framebuffer());
  // Written before any comparison, so a failing test still leaves its picture.
  engine::writePng(engine::executableDirectory() + "/" + name + ".png", frame);
  const std::string golden = goldenDir + "/" + name + ".png";
  const char* update = std::getenv("DAPPLET_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    if (!engine::writePng(golden, frame)) return ::testing::AssertionFailure() << "cannot write";
    return ::testing::AssertionSuccess();
  }
  const auto expected = engine::readPng(golden);
  if (!expected) return ::testing::AssertionFailure() << "no golden image " << golden;
  // The loop below indexes both images with the same `i`, so their sizes must agree first.
  if (expected->width != frame.width || expected->height != frame.height) {
    return ::testing::AssertionFailure() << name << ": size differs";
  }
  std::size_t off = 0;
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    const auto& a = frame.pixels[i];
    const auto& b = expected->pixels[i];
    const int d = std::max(
        {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    // The worst channel decides: a difference of 2 passes, 3 counts the pixel as off.
    if (d > 2) ++off;
  }
  // Up to 0.05 % of the pixels may differ a little (anti-aliasing of the odd edge).
  if (off * 2000 > frame.pixels.size()) {
    // At 800 by 600 there are 480,000 pixels: 240 off pixels give exactly 480,000 and pass, 241
    // fail.
    return ::testing::AssertionFailure()
           << name << ": " << off << " pixels differ; the frame is in the build folder";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace toolkit::testing
