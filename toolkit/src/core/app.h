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
// something changed, and routes input. A watched provider, a state change or an animation step
// rebuilds only the elements that asked (and what they build); an animation that only paints
// differently repaints only its own retained group, without a rebuild or a layout. A change of
// the whole environment (size, brightness, locale, fonts, focus) rebuilds from the root. An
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

  // Rebuilds the whole tree from the root at the next frame.
  void markNeedsBuild();
  // For animations: `element`'s animationTick() one frame interval after the frame being
  // built, so that running animations draw at a steady rate, never faster than the display.
  void requestAnimationFrame(Element* element);
  static constexpr std::int64_t kFrameIntervalMicros = 16'000;
  bool needsBuild() const { return needsBuild_ || !dirty_.empty(); }

  // What the last frame did: elements built or given a new view, and elements that painted.
  struct FrameStats {
    int rebuilt = 0;
    int painted = 0;
    // Only retained groups were drawn again.
    bool groupsOnly = false;
  };
  const FrameStats& lastFrameStats() const { return stats_; }
  void noteRebuilt() { ++stats_.rebuilt; }
  void notePainted() { ++stats_.painted; }

  // For elements: see Element::markNeedsBuild, markNeedsPaint and paintGroup.
  void scheduleBuild(Element* element);
  void schedulePaint(Element* element);
  std::uint64_t newPaintGroup() { return ++lastPaintGroup_; }
  void forceUpdates(int delta) { forcedUpdates_ += delta; }
  bool updatesForced() const { return forcedUpdates_ > 0; }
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
  // One frame request at a time: the next drawFrame serves every mark made before it.
  void requestFrameOnce();
  // Rebuilds the elements marked since the last frame, outermost first; true if any was.
  bool buildDirty();
  void paintAll(EngineCanvas* canvas);
  // Draws only the marked retained groups; false when the engine cannot take that.
  bool paintGroups(EngineCanvas* canvas);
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
  std::vector<Element*> animating_{};
  std::vector<Element*> ticking_{};
  std::vector<Element*> dirty_{};
  std::vector<Element*> building_{};
  std::vector<Element*> paintDirty_{};
  FrameStats stats_{};
  std::uint64_t lastPaintGroup_ = 0;
  int forcedUpdates_ = 0;
  bool laidOut_ = false;
};

}  // namespace toolkit
