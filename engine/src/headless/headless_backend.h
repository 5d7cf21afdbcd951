#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/src/base/clock.h"
#include "engine/src/base/task_queue.h"
#include "engine/src/data/engine_data.h"
#include "engine/src/input/input_event.h"
#include "engine/src/render/display_list.h"
#include "engine/src/render/framebuffer.h"
#include "engine/src/render/renderer.h"
#include "engine/src/text/font_collection.h"

namespace engine {

struct HeadlessOptions {
  Size size{800, 600};   // logical pixels
  float scale = 1;       // device pixels per logical pixel
  std::string dataPath;  // engine.dat; empty: data/engine.dat beside the executable
  Color background = Color::rgb(255, 255, 255);
};

// The engine without a window: frames are rendered into memory, time is a fake clock that moves
// only when told, and input is whatever the test injects. Widget tests and golden images use it.
class HeadlessBackend {
 public:
  // Fails, saying why, when the engine data cannot be read.
  static std::unique_ptr<HeadlessBackend> create(const HeadlessOptions& options,
                                                 std::string* error);

  FontCollection& fonts() { return *fonts_; }
  const EngineData& data() const { return data_; }

  // Time and the UI thread's tasks.
  const Clock& clock() const { return clock_; }
  TaskQueue& tasks() { return tasks_; }
  // Moves the clock forward, running each timer at its own due time, in order.
  void advance(Clock::Duration d);

  // Input goes to the handler at once.
  void setInputHandler(std::function<void(const InputEvent&)> handler);
  void send(const InputEvent& event);

  // Frames. The frame handler records the frame in logical pixels; the backend scales it.
  void setFrameHandler(std::function<void(DisplayList&)> handler);
  void requestFrame() { frameRequested_ = true; }
  bool frameRequested() const { return frameRequested_; }
  // Draws a frame when one was requested; repaints only what changed since the last one.
  // Returns whether a frame was drawn.
  bool pumpFrame();
  // Draws the given list (logical pixels) as the next frame.
  void drawFrame(const DisplayList& list);

  const Framebuffer& framebuffer() const { return framebuffer_; }
  // The area repainted by the last frame, device pixels (empty when nothing changed).
  const std::vector<IRect>& lastDamage() const { return lastDamage_; }
  int framesDrawn() const { return framesDrawn_; }
  bool savePng(const std::string& utf8Path) const;

  Size size() const { return size_; }
  float scale() const { return scale_; }
  // A new size or scale; the next frame repaints everything.
  void resize(Size logical, float scale);

 private:
  HeadlessBackend(const HeadlessOptions& options, EngineData data);

  EngineData data_;
  std::unique_ptr<FontCollection> fonts_;
  FakeClock clock_;
  TaskQueue tasks_{clock_};
  std::function<void(const InputEvent&)> inputHandler_;
  std::function<void(DisplayList&)> frameHandler_;
  bool frameRequested_ = false;
  Size size_;
  float scale_ = 1;
  Color background_;
  Renderer renderer_;
  Framebuffer framebuffer_;
  DisplayList previous_;
  bool repaintAll_ = true;
  std::vector<IRect> lastDamage_;
  int framesDrawn_ = 0;
};

}  // namespace engine
