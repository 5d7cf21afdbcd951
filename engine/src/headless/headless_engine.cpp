/*
 * Drives an engine core on a fake clock and an in-memory view. A successful start, an advance, an
 * injected event and a resize all end by pumping the queue, so work they make due has run on
 * return, within the pump's limit.
 */
#include "engine/src/headless/headless_engine.h"

#include <algorithm>

namespace engine {

HeadlessEngine::HeadlessEngine(double width, double height, double scale,
                               std::unique_ptr<TextServices> text)
    : _view(width, height, scale), _engine(_clock, _view, std::move(text)) {}

bool HeadlessEngine::start(EngineAppEntry entry, const std::vector<std::string>& arguments) {
  std::string error;
  const bool started = _engine.startWith(entry, arguments, &error);
  if (started) pump();
  return started;
}

void HeadlessEngine::pump() {
  // Bounded: an application that keeps asking for work every time still lets the test go on.
  for (int i = 0; i < 64 && _engine.tasks().runDue() > 0; ++i) {
  }
}

void HeadlessEngine::advance(int64_t micros, int64_t stepMicros) {
  pump();
  while (micros > 0) {
    // The last step is shortened: 2500 in steps of 1000 advances by 1000, 1000 and 500.
    const int64_t step = std::min(micros, stepMicros);
    _clock.advance(step);
    micros -= step;
    pump();
  }
}

void HeadlessEngine::inject(const EngineEvent& event) {
  _engine.dispatch(event);
  pump();
}

void HeadlessEngine::resize(double width, double height, double scale) {
  // Set before the event goes out, so that metrics read while handling it are the new ones.
  _view.setMetrics(width, height, scale);
  EngineEvent event{};
  event.type = ENGINE_EVENT_METRICS;
  inject(event);
}

}  // namespace engine
