#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/src/headless/headless_engine.h"
#include "toolkit/tests/harness/test_backend.h"

namespace toolkit::testing {

// Text layout with the system's fonts and the engine data beside the test executable; a test
// failure, and null, when that data cannot be read.
std::unique_ptr<engine::TextServices> realTextServices();

// The engine's own headless backend (real text layout and rasteriser, fake clock), with the
// application interface wrapped so that each frame's canvas calls are also recorded.
class HeadlessBackend final : public TestBackend {
 public:
  HeadlessBackend(double width, double height);
  ~HeadlessBackend() override;

  const EngineAppApi& api() const override { return _wrapped; }
  std::int64_t now() const override;
  void runDue() override;
  void advanceTo(std::int64_t micros) override;
  bool frameRequested() const override;
  bool drawFrameIfRequested() override;
  void drawFrame() override;
  int framesDrawn() const override { return _frames; }
  const std::vector<CanvasOp>& lastFrame() const override { return _ops; }
  void send(const EngineEvent& event) override;
  void resize(double width, double height) override;
  void setDark(bool dark) override;
  const std::string& clipboard() const override;
  void refuseClipboard() override;

  engine::HeadlessEngine& headless() { return *_headless; }

 private:
  struct Thunks;
  std::unique_ptr<engine::HeadlessEngine> _headless;
  const EngineAppApi* _base = nullptr;
  EngineAppApi _wrapped{};
  EngineAppCallbacks _app{};
  std::vector<CanvasOp> _ops;
  struct ParagraphText {
    std::string text;
    std::uint32_t argb;
  };
  std::map<const EngineParagraph*, ParagraphText> _texts;
  int _frames = 0;
};

}  // namespace toolkit::testing
