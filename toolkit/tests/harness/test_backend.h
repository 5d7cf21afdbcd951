#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/src/runtime/app_api.h"

namespace toolkit::testing {

// One recorded canvas call.
struct CanvasOp {
  std::string kind{};  // "fillRect", "fillRoundedRect", "fillOval", "fillPath", "border",
                       // "clipRect", "clipRoundedRect", "save", "saveLayer", "restore",
                       // "translate", "scale", "text"
  float left = 0, top = 0, right = 0, bottom = 0;
  float radius = 0;  // top-left radius of rounded shapes, or the border width
  std::uint32_t argb = 0;
  float opacity = 1;   // saveLayer
  std::string text{};  // the paragraph's text
};

inline CanvasOp rectOp(const char* kind, const EngineRect& r, std::uint32_t argb) {
  CanvasOp op;
  op.kind = kind;
  op.left = r.left;
  op.top = r.top;
  op.right = r.right;
  op.bottom = r.bottom;
  op.argb = argb;
  return op;
}

// What the tests drive the toolkit on: an engine behind the application interface whose clock,
// frames and input the test controls, and whose frames it can read back as canvas calls.
class TestBackend {
 public:
  virtual ~TestBackend() = default;

  virtual const EngineAppApi& api() const = 0;
  virtual std::int64_t now() const = 0;
  // Runs posted tasks and timers that are due, without moving the clock.
  virtual void runDue() = 0;
  // Moves the clock to `micros`, firing timers on the way.
  virtual void advanceTo(std::int64_t micros) = 0;
  virtual bool frameRequested() const = 0;
  // Draws a frame if one was requested; true when it did.
  virtual bool drawFrameIfRequested() = 0;
  // Draws a frame now, asked for or not.
  virtual void drawFrame() = 0;
  virtual int framesDrawn() const = 0;
  virtual const std::vector<CanvasOp>& lastFrame() const = 0;
  virtual void send(const EngineEvent& event) = 0;
  virtual void resize(double width, double height) = 0;
  virtual void setDark(bool dark) = 0;
  virtual const std::string& clipboard() const = 0;
  // From now on the clipboard refuses every text (another program holds it).
  virtual void refuseClipboard() = 0;
};

}  // namespace toolkit::testing
