#include "toolkit/tests/harness/headless_backend.h"

#include <gtest/gtest.h>

#include "engine/src/base/file.h"
#include "engine/src/core/layout_text_services.h"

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
    w.save = [](EngineCanvas* c) {
      record({.kind = "save"});
      self().base_->save(c);
    };
    w.saveLayer = [](EngineCanvas* c, float opacity) {
      record({.kind = "saveLayer", .opacity = opacity});
      self().base_->saveLayer(c, opacity);
    };
    w.restore = [](EngineCanvas* c) {
      record({.kind = "restore"});
      self().base_->restore(c);
    };
    w.translate = [](EngineCanvas* c, float dx, float dy) {
      record({.kind = "translate", .left = dx, .top = dy});
      self().base_->translate(c, dx, dy);
    };
    w.clipRect = [](EngineCanvas* c, const EngineRect* r) {
      record(rectOp("clipRect", *r, 0));
      self().base_->clipRect(c, r);
    };
    w.clipRoundedRect = [](EngineCanvas* c, const EngineRoundedRect* r) {
      auto op = rectOp("clipRoundedRect", r->rect, 0);
      op.radius = r->topLeft;
      record(op);
      self().base_->clipRoundedRect(c, r);
    };
    w.fillRect = [](EngineCanvas* c, const EngineRect* r, const EnginePaint* p) {
      record(rectOp("fillRect", *r, p->stopCount ? p->stops[0].argb : p->argb));
      self().base_->fillRect(c, r, p);
    };
    w.fillRoundedRect = [](EngineCanvas* c, const EngineRoundedRect* r, const EnginePaint* p) {
      auto op = rectOp("fillRoundedRect", r->rect, p->stopCount ? p->stops[0].argb : p->argb);
      op.radius = r->topLeft;
      record(op);
      self().base_->fillRoundedRect(c, r, p);
    };
    w.fillOval = [](EngineCanvas* c, const EngineRect* r, const EnginePaint* p) {
      record(rectOp("fillOval", *r, p->argb));
      self().base_->fillOval(c, r, p);
    };
    w.fillPath = [](EngineCanvas* c, const EnginePath* path, const EnginePaint* p) {
      EngineRect b{1e9f, 1e9f, -1e9f, -1e9f};
      for (std::size_t i = 0; i < path->pointCount; ++i) {
        b.left = std::min(b.left, path->points[2 * i]);
        b.top = std::min(b.top, path->points[2 * i + 1]);
        b.right = std::max(b.right, path->points[2 * i]);
        b.bottom = std::max(b.bottom, path->points[2 * i + 1]);
      }
      record(rectOp("fillPath", b, p->argb));
      self().base_->fillPath(c, path, p);
    };
    w.border = [](EngineCanvas* c, const EngineRoundedRect* r, float width, const EnginePaint* p) {
      auto op = rectOp("border", r->rect, p->argb);
      op.radius = width;
      record(op);
      self().base_->border(c, r, width, p);
    };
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
