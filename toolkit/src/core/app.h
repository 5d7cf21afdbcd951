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

  Engine& engine() const { return _engine; }
  ProviderContainer& container() const { return _container; }

  // Rebuilds the whole tree from the root at the next frame.
  void markNeedsBuild();
  // For animations: `element`'s animationTick() one frame interval after the frame being
  // built, so that running animations draw at a steady rate, never faster than the display.
  void requestAnimationFrame(Element* element);
  static constexpr std::int64_t kFrameIntervalMicros = 16'000;
  bool needsBuild() const { return _needsBuild || !_dirty.empty(); }
  // A frame asked for while an animation runs waits for the animation's next step, due then.
  bool frameWaitsForStep() const { return _frameWaitsForStep; }
  std::int64_t nextStepMicros() const { return _stepDueMicros; }

  // What the last frame did: elements built or given a new view, and elements that painted.
  struct FrameStats {
    int rebuilt = 0;
    int painted = 0;
    // Only retained groups were drawn again.
    bool groupsOnly = false;
  };
  const FrameStats& lastFrameStats() const { return _stats; }
  void noteRebuilt() { ++_stats.rebuilt; }
  void notePainted() { ++_stats.painted; }

  // For elements: see Element::markNeedsBuild, markNeedsPaint and paintGroup.
  void scheduleBuild(Element* element);
  void schedulePaint(Element* element);
  std::uint64_t newPaintGroup() { return ++_lastPaintGroup; }
  void forceUpdates(int delta) { _forcedUpdates += delta; }
  bool updatesForced() const { return _forcedUpdates > 0; }
  // The engine clock at the start of the frame being built.
  std::int64_t frameTimeMicros() const { return _frameTime; }
  std::uint64_t frameCount() const { return _frameCount; }
  Size viewSize() const { return _viewSize; }
  // Runs once after the next frame has been laid out and painted.
  void addPostFrameCallback(std::function<void()> callback);
  // Paragraphs made before this changed are stale (system fonts changed).
  std::uint64_t textGeneration() const { return _textGeneration; }

  Element* root() const { return _root.get(); }

  // Engine callbacks.
  void handleEvent(const EngineEvent& event);
  void drawFrame(EngineCanvas* canvas, const EngineViewMetrics& metrics);
  void shutdown();

  void handlePointer(const PointerEvent& event);
  void handleKey(const KeyEvent& event);

  // Focus.
  FocusNode* focusedNode() const { return _focused; }
  void setFocus(FocusNode* node);
  // The focused node if it lies in the same focus scope as `element`.
  FocusNode* focusedNodeInScopeOf(const Element& element) const;
  // Moves focus to the next (or previous) control of the active scope, wrapping around.
  void traverseFocus(bool forward);

  // An element going away: forget every reference the input routing holds to it.
  void forget(Element* element);

 private:
  std::vector<Element*> _hitTest(Point position) const;
  // One frame request at a time: the next drawFrame serves every mark made before it. While an
  // animation runs, the request waits for its next step.
  void _requestFrameOnce();
  // Rebuilds the elements marked since the last frame, outermost first; true if any was.
  bool _buildDirty();
  void _paintAll(EngineCanvas* canvas);
  // Draws only the marked retained groups; false when the engine cannot take that.
  bool _paintGroups(EngineCanvas* canvas);
  void _updateHover();
  Element* _activeScope() const;

  Engine& _engine;
  ProviderContainer& _container;
  ViewPtr _rootView{};
  std::unique_ptr<Element> _root{};
  bool _needsBuild = false;
  bool _frameRequested = false;
  // A frame was asked for while an animation step was pending; the step will request it.
  bool _frameWaitsForStep = false;
  bool _inFrame = false;
  std::int64_t _frameTime = 0;
  std::uint64_t _frameCount = 0;
  std::uint64_t _textGeneration = 0;
  Size _viewSize{};
  std::vector<std::function<void()>> _postFrame;

  Point _pointer{};
  bool _pointerInside = false;
  std::vector<Element*> _hovered{};
  Element* _captured = nullptr;
  FocusNode* _focused = nullptr;
  bool _shutDown = false;
  std::uint64_t _animationTimer = 0;
  std::int64_t _stepDueMicros = 0;
  std::vector<Element*> _animating{};
  std::vector<Element*> _ticking{};
  std::vector<Element*> _dirty{};
  std::vector<Element*> _building{};
  std::vector<Element*> _paintDirty{};
  FrameStats _stats{};
  std::uint64_t _lastPaintGroup = 0;
  int _forcedUpdates = 0;
  bool _laidOut = false;
};

}  // namespace toolkit
