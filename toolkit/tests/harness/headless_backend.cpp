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
const EngineAppApi* startedWith = nullptr;

}  // namespace

std::unique_ptr<engine::TextServices> realTextServices() {
  std::string error;
  auto text =
      engine::LayoutTextServices::load(engine::executableDirectory() + "/data/engine.dat", &error);
  if (!text) ADD_FAILURE() << error;
  return text;
}

struct HeadlessBackend::Thunks {
  static HeadlessBackend& self() { return *recording; }
  static void record(CanvasOp op) { self().ops_.push_back(std::move(op)); }
  static void record(EngineCanvas*, CanvasOp op) { record(std::move(op)); }
  // Every call goes on to the real engine, which draws the frame.
  static const EngineAppApi* next() { return self().base_; }

  static void onEvent(void*, const EngineEvent* e) {
    if (self().app_.onEvent) self().app_.onEvent(self().app_.data, e);
  }
  static void onFrame(void*, EngineCanvas* canvas, const EngineViewMetrics* m) {
    self().ops_.clear();
    ++self().frames_;
    if (self().app_.onFrame) self().app_.onFrame(self().app_.data, canvas, m);
  }
  static void onShutdown(void*) {
    if (self().app_.onShutdown) self().app_.onShutdown(self().app_.data);
  }

  static void install(EngineAppApi& w) {
    w.setCallbacks = [](EngineHandle* h, const EngineAppCallbacks* c) {
      self().app_ = *c;
      EngineAppCallbacks mine{};
      mine.onEvent = c->onEvent ? &onEvent : nullptr;
      mine.onFrame = c->onFrame ? &onFrame : nullptr;
      mine.onShutdown = c->onShutdown ? &onShutdown : nullptr;
      self().base_->setCallbacks(h, &mine);
    };
    recordCanvasCalls<Thunks>(w);
    w.createParagraph = [](EngineHandle* h, const char* text, std::size_t length,
                           const EngineTextStyle* style, float maxWidth) {
      EngineParagraph* p = self().base_->createParagraph(h, text, length, style, maxWidth);
      self().texts_[p] = {std::string(text, length), style->argb};
      return p;
    };
    w.releaseParagraph = [](EngineParagraph* p) {
      self().texts_.erase(p);
      self().base_->releaseParagraph(p);
    };
    w.drawParagraph = [](EngineCanvas* c, const EngineParagraph* p, float x, float y) {
      EngineParagraphMetrics m{};
      self().base_->paragraphMetrics(p, &m);
      const ParagraphText& drawn = self().texts_[p];
      CanvasOp op = rectOp("text", {x, y, x + m.width, y + m.height}, drawn.argb);
      op.text = drawn.text;
      record(op);
      self().base_->drawParagraph(c, p, x, y);
    };
  }
};

HeadlessBackend::HeadlessBackend(double width, double height)
    : headless_(std::make_unique<engine::HeadlessEngine>(width, height, 1, realTextServices())) {
  recording = this;
  headless_->start([](const EngineAppApi* api, int, const char* const*) {
    startedWith = api;
    return 0;
  });
  base_ = startedWith;
  wrapped_ = *base_;
  Thunks::install(wrapped_);
}

HeadlessBackend::~HeadlessBackend() {
  headless_.reset();
  recording = nullptr;
}

std::int64_t HeadlessBackend::now() const { return headless_->clock().nowMicros(); }

void HeadlessBackend::runDue() { headless_->pump(); }

void HeadlessBackend::advanceTo(std::int64_t micros) {
  if (micros > now()) headless_->advance(micros - now(), 1000);
  headless_->pump();
}

bool HeadlessBackend::frameRequested() const { return headless_->engine().frameRequested(); }

bool HeadlessBackend::drawFrameIfRequested() {
  const int before = frames_;
  headless_->engine().drawFrameIfRequested();
  return frames_ != before;
}

void HeadlessBackend::drawFrame() {
  headless_->engine().forceRedraw();
  headless_->engine().drawFrameIfRequested();
}

void HeadlessBackend::send(const EngineEvent& event) { headless_->inject(event); }

void HeadlessBackend::resize(double width, double height) { headless_->resize(width, height, 1); }

void HeadlessBackend::setDark(bool dark) {
  headless_->view().dark = dark;
  EngineEvent e{};
  e.type = ENGINE_EVENT_BRIGHTNESS;
  headless_->inject(e);
}

const std::string& HeadlessBackend::clipboard() const { return headless_->view().clipboard; }

void HeadlessBackend::refuseClipboard() { headless_->view().refuseClipboard = true; }

}  // namespace toolkit::testing
