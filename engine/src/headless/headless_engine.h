#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/src/core/engine_core.h"
#include "engine/src/headless/headless_view.h"
#include "engine/src/runtime/clock.h"

namespace engine {

// An engine on a headless view with a fake clock: what widget tests and golden images run on.
// Time moves only through advance(); pump() runs what is due, frames included.
class HeadlessEngine {
 public:
  HeadlessEngine(double width, double height, double scale, std::unique_ptr<TextServices> text);

  bool start(EngineAppEntry entry, const std::vector<std::string>& arguments = {});

  // Runs the due tasks and timers (and the frames they ask for) until nothing more is due now.
  void pump();
  // Moves the clock on in steps no longer than `step`, pumping after each, so that timers fire
  // at their own times.
  void advance(int64_t micros, int64_t stepMicros = 1000);

  void inject(const EngineEvent& event);
  void resize(double width, double height, double scale);

  EngineCore& engine() { return _engine; }
  HeadlessView& view() { return _view; }
  FakeClock& clock() { return _clock; }
  const Framebuffer& framebuffer() const { return _engine.framebuffer(); }

 private:
  FakeClock _clock;
  HeadlessView _view;
  EngineCore _engine;
};

}  // namespace engine
