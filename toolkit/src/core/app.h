#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/src/runtime/app_api.h"
#include "toolkit/src/core/element.h"
#include "toolkit/src/core/events.h"
#include "toolkit/src/state/provider_container.h"

namespace toolkit {

class Engine;
class FocusNode;

// Runs a tree of views on the engine: builds it, lays it out and paints it into a frame when
// something changed, and routes input. Everything is rebuilt from the root at the next frame
// whenever anything asks for it (a watched provider, a state change, an animation); an
// application at rest requests no frame at all.
class App {
 public:
  App(Engine& engine, ProviderContainer& container);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Asks for the first frame of `root`. The engine's callbacks reach the tree through its
  // AppLifetime, which owns it.
  void run(ViewPtr root);

  Engine& engine() const { return engine_; }
  ProviderContainer& container() const { return container_; }

  void markNeedsBuild();
  // For animations: a rebuild one frame interval after the frame being built, so that running
  // animations draw at a steady rate whatever the engine's own pacing.
  void requestAnimationFrame();
  static constexpr std::int64_t kFrameIntervalMicros = 16'000;
  bool needsBuild() const { return needsBuild_; }
  // The engine clock at the start of the frame being built.
  std::int64_t frameTimeMicros() const { return frameTime_; }
  std::uint64_t frameCount() const { return frameCount_; }
  Size viewSize() const { return viewSize_; }
  // Runs once after the next frame has been laid out and painted.
  void addPostFrameCallback(std::function<void()> callback);
  // Paragraphs made before this changed are stale (system fonts changed).
  std::uint64_t textGeneration() const { return textGeneration_; }

  Element* root() const { return root_.get(); }

  // Engine callbacks.
  void handleEvent(const EngineEvent& event);
  void drawFrame(EngineCanvas* canvas, const EngineViewMetrics& metrics);
  void shutdown();

  void handlePointer(const PointerEvent& event);
  void handleKey(const KeyEvent& event);

  // Focus.
  FocusNode* focusedNode() const { return focused_; }
  void setFocus(FocusNode* node);
  // The focused node if it lies in the same focus scope as `element`.
  FocusNode* focusedNodeInScopeOf(const Element& element) const;
  // Moves focus to the next (or previous) control of the active scope, wrapping around.
  void traverseFocus(bool forward);

  // An element going away: forget every reference the input routing holds to it.
  void forget(Element* element);

 private:
  std::vector<Element*> hitTest(Point position) const;
  void updateHover();
  Element* activeScope() const;

  Engine& engine_;
  ProviderContainer& container_;
  ViewPtr rootView_{};
  std::unique_ptr<Element> root_{};
  bool needsBuild_ = false;
  bool frameRequested_ = false;
  bool inFrame_ = false;
  std::int64_t frameTime_ = 0;
  std::uint64_t frameCount_ = 0;
  std::uint64_t textGeneration_ = 0;
  Size viewSize_{};
  std::vector<std::function<void()>> postFrame_;

  Point pointer_{};
  bool pointerInside_ = false;
  std::vector<Element*> hovered_{};
  Element* captured_ = nullptr;
  FocusNode* focused_ = nullptr;
  bool shutDown_ = false;
  std::uint64_t animationTimer_ = 0;
};

}  // namespace toolkit
