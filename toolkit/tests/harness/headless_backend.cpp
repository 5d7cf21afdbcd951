/*
 * Runs the toolkit on the engine's headless backend while keeping a list of what each frame draws.
 * The constructor starts the engine, copies its function table and replaces some entries of the
 * copy with wrappers, which note the call and pass it on through the original table. Callbacks
 * travel the other way: the engine calls a wrapper here, which calls what the toolkit registered.
 * The wrappers reach their backend through one file-level pointer, so two backends must not be
 * alive at once.
 */
#include "toolkit/tests/harness/headless_backend.h"

#include <gtest/gtest.h>

#include "engine/src/base/file.h"
#include "engine/src/core/layout_text_services.h"
#include "toolkit/tests/harness/canvas_recorder.h"

namespace toolkit::testing {

namespace {

// The canvas calls carry no data of ours, so the recording backend is found here. Tests run
// one application at a time.
HeadlessBackend* recording = nullptr;
// Carries the function table out of the captureless start callback; the constructor reads it as
// soon as start returns.
const EngineAppApi* startedWith = nullptr;

}  // namespace

std::unique_ptr<engine::TextServices> realTextServices() {
  std::string error;
  auto text =
      engine::LayoutTextServices::load(engine::executableDirectory() + "/data/engine.dat", &error);
  // ADD_FAILURE marks the test as failed but does not leave the function, so the null still
  // reaches the caller.
  if (!text) ADD_FAILURE() << error;
  return text;
}

struct HeadlessBackend::Thunks {
  static HeadlessBackend& self() { return *recording; }
  static void record(CanvasOp op) { self()._ops.push_back(std::move(op)); }
  static void record(EngineCanvas*, CanvasOp op) { record(std::move(op)); }
  // Every call goes on to the real engine, which draws the frame.
  static const EngineAppApi* next() { return self()._base; }

  static void onEvent(void*, const EngineEvent* e) {
    // The app gets its own data pointer; the one the engine passes is ignored, as the registered
    // struct leaves it zero.
    if (self()._app.onEvent) self()._app.onEvent(self()._app.data, e);
  }
  static void onFrame(void*, EngineCanvas* canvas, const EngineViewMetrics* m) {
    // Cleared before the app paints, so the list holds one frame's calls and stays readable until
    // the next frame begins.
    self()._ops.clear();
    ++self()._frames;
    if (self()._app.onFrame) self()._app.onFrame(self()._app.data, canvas, m);
  }
  static void onShutdown(void*) {
    if (self()._app.onShutdown) self()._app.onShutdown(self()._app.data);
  }

  static void install(EngineAppApi& w) {
    w.setCallbacks = [](EngineHandle* h, const EngineAppCallbacks* c) {
      self()._app = *c;
      EngineAppCallbacks mine{};
      // A callback the app left null stays null for the engine too, so wrapping does not make an
      // absent handler look present.
      mine.onEvent = c->onEvent ? &onEvent : nullptr;
      mine.onFrame = c->onFrame ? &onFrame : nullptr;
      mine.onShutdown = c->onShutdown ? &onShutdown : nullptr;
      self()._base->setCallbacks(h, &mine);
    };
    recordCanvasCalls<Thunks>(w);
    w.createParagraph = [](EngineHandle* h, const char* text, std::size_t length,
                           const EngineTextStyle* style, float maxWidth) {
      EngineParagraph* p = self()._base->createParagraph(h, text, length, style, maxWidth);
      // Drawing receives only the paragraph handle, so its text and colour are kept here under
      // that handle.
      self()._texts[p] = {std::string(text, length), style->argb};
      return p;
    };
    w.releaseParagraph = [](EngineParagraph* p) {
      // The entry goes with the paragraph, since a later one may be given the same address.
      self()._texts.erase(p);
      self()._base->releaseParagraph(p);
    };
    w.drawParagraph = [](EngineCanvas* c, const EngineParagraph* p, float x, float y) {
      EngineParagraphMetrics m{};
      self()._base->paragraphMetrics(p, &m);
      const ParagraphText& drawn = self()._texts[p];
      // The box comes from the measured size: a paragraph of 50 by 16 drawn at (10, 20) is
      // recorded as 10, 20, 60, 36.
      CanvasOp op = rectOp("text", {x, y, x + m.width, y + m.height}, drawn.argb);
      op.text = drawn.text;
      record(op);
      self()._base->drawParagraph(c, p, x, y);
    };
  }
};

HeadlessBackend::HeadlessBackend(double width, double height)
    : _headless(std::make_unique<engine::HeadlessEngine>(width, height, 1, realTextServices())) {
  recording = this;
  _headless->start([](const EngineAppApi* api, int, const char* const*) {
    startedWith = api;
    return 0;
  });
  _base = startedWith;
  // Copy first, then overwrite: entries that install leaves alone still lead straight to the
  // engine.
  _wrapped = *_base;
  Thunks::install(_wrapped);
}

HeadlessBackend::~HeadlessBackend() {
  // The engine is destroyed while the pointer is still set, so a shutdown callback raised during
  // teardown can find this backend.
  _headless.reset();
  recording = nullptr;
}

std::int64_t HeadlessBackend::now() const { return _headless->clock().nowMicros(); }

void HeadlessBackend::runDue() { _headless->pump(); }

void HeadlessBackend::advanceTo(std::int64_t micros) {
  // The engine takes a distance, not a time: from 5000 to 21000 it advances by 16000. A time
  // already reached moves nothing, but due work still runs.
  if (micros > now()) _headless->advance(micros - now(), 1000);
  _headless->pump();
}

bool HeadlessBackend::frameRequested() const { return _headless->engine().frameRequested(); }

bool HeadlessBackend::drawFrameIfRequested() {
  // The frame wrapper raises the counter, so a difference means that the app's frame callback
  // really ran.
  const int before = _frames;
  _headless->engine().drawFrameIfRequested();
  return _frames != before;
}

void HeadlessBackend::drawFrame() {
  _headless->engine().forceRedraw();
  _headless->engine().drawFrameIfRequested();
}

void HeadlessBackend::send(const EngineEvent& event) { _headless->inject(event); }

void HeadlessBackend::resize(double width, double height) { _headless->resize(width, height, 1); }

void HeadlessBackend::setDark(bool dark) {
  // Set before the event goes out, so a handler that looks up the brightness finds the new value.
  _headless->view().dark = dark;
  EngineEvent e{};
  e.type = ENGINE_EVENT_BRIGHTNESS;
  _headless->inject(e);
}

const std::string& HeadlessBackend::clipboard() const { return _headless->view().clipboard; }

void HeadlessBackend::refuseClipboard() { _headless->view().refuseClipboard = true; }

}  // namespace toolkit::testing
