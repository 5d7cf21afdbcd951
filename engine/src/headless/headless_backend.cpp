/*
 * Runs drawing, time and input in memory. A frame goes from the handler through pumpFrame() to
 * drawFrame(), which scales the recorded list to device pixels, compares it with the previous one
 * and renders only the damage. resize() makes the next frame skip that comparison, and advance()
 * moves the clock from one due task to the next.
 */
#include "engine/src/headless/headless_backend.h"

#include <cmath>

#include "engine/src/base/file.h"
#include "engine/src/image/png.h"
#include "engine/src/render/damage.h"

namespace engine {

std::unique_ptr<HeadlessBackend> HeadlessBackend::create(const HeadlessOptions& options,
                                                         std::string* error) {
  std::string path =
      options.dataPath.empty() ? executableDirectory() + "/data/engine.dat" : options.dataPath;
  std::optional<EngineData> data = EngineData::load(path, error);
  if (!data) return nullptr;
  return std::unique_ptr<HeadlessBackend>(new HeadlessBackend(options, std::move(*data)));
}

// data_ is declared before fonts_, which is built from the member because the parameter has
// already been moved from.
HeadlessBackend::HeadlessBackend(const HeadlessOptions& options, EngineData data)
    : data_(std::move(data)),
      fonts_(std::make_unique<FontCollection>(data_)),
      background_(options.background) {
  resize(options.size, options.scale);
}

void HeadlessBackend::resize(Size logical, float scale) {
  // With 0 as its first argument, max() also turns NaN into 0.
  size_ = {std::max(0.f, logical.width), std::max(0.f, logical.height)};
  scale_ = std::isfinite(scale) && scale > 0 ? scale : 1;
  // Rounded up so that a partly covered edge pixel exists: 101 at scale 1.5 gives 152.
  framebuffer_.resize(static_cast<int>(std::ceil(size_.width * scale_)),
                      static_cast<int>(std::ceil(size_.height * scale_)));
  repaintAll_ = true;
  frameRequested_ = true;
}

void HeadlessBackend::advance(Clock::Duration d) {
  Clock::Duration end = clock_.now() + d;
  tasks_.runDue();
  while (std::optional<Clock::Duration> due = tasks_.nextDue()) {
    if (*due > end) break;
    // A task that is already overdue must not turn the clock back.
    clock_.set(std::max(*due, clock_.now()));
    tasks_.runDue();
  }
  clock_.set(end);
  tasks_.runDue();
}

void HeadlessBackend::setInputHandler(std::function<void(const InputEvent&)> handler) {
  inputHandler_ = std::move(handler);
}

void HeadlessBackend::send(const InputEvent& event) {
  if (inputHandler_) inputHandler_(event);
}

void HeadlessBackend::setFrameHandler(std::function<void(DisplayList&)> handler) {
  frameHandler_ = std::move(handler);
  frameRequested_ = true;
}

bool HeadlessBackend::pumpFrame() {
  if (!frameRequested_ || !frameHandler_) return false;
  // Cleared first, so that a request made inside the handler stands for the next frame.
  frameRequested_ = false;
  DisplayList list;
  frameHandler_(list);
  drawFrame(list);
  return true;
}

void HeadlessBackend::drawFrame(const DisplayList& logical) {
  DisplayList list;
  list.scale(scale_, scale_);
  for (const DisplayOp& op : logical.ops()) list.appendOp(op);
  IRect all = framebuffer_.bounds();
  lastDamage_ = repaintAll_ ? std::vector<IRect>{all} : computeDamage(previous_, list, all);
  renderer_.render(list, framebuffer_, background_, lastDamage_);
  previous_ = std::move(list);
  repaintAll_ = false;
  ++framesDrawn_;
}

bool HeadlessBackend::savePng(const std::string& utf8Path) const {
  return writePng(utf8Path, framebuffer_);
}

}  // namespace engine
