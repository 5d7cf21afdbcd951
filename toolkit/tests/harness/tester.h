#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/src/app/app_lifetime.h"
#include "toolkit/src/core/app.h"
#include "toolkit/src/core/view_kinds.h"
#include "toolkit/src/engine/engine.h"
#include "toolkit/tests/harness/test_backend.h"

namespace toolkit::testing {

// Whether the tests run on the engine's headless backend (DAPPLET_TEST_ENGINE=headless) rather
// than on the fake engine.
bool onHeadlessEngine();

// Runs a view tree on a test engine and drives it like a user would: frames, time, pointer and
// keys, with finders over the live element tree.
class Tester {
 public:
  explicit Tester(ViewPtr root, std::vector<Override> overrides = {}, Size size = {800, 600});
  ~Tester();

  TestBackend& backend() { return *_backend; }
  App& app() { return _lifetime->app(); }
  ProviderContainer& container() { return _lifetime->container(); }

  // Runs due tasks and timers, then draws a frame if one was asked for; one that waits for an
  // animation's next step is drawn with it, the clock moved to that step. True when it drew.
  bool pump();
  // Pumps until no frame is asked for any more (animations finished), moving the clock by
  // 16 ms per frame. Gives up after `maxFrames`.
  int pumpAndSettle(int maxFrames = 600);
  // Moves the clock forward in 16 ms frames, firing timers and drawing the frames asked for.
  void advance(std::chrono::milliseconds duration);

  // Finders: the elements of matching views, in tree order.
  std::vector<Element*> findAll(const std::function<bool(const Element&)>& match) const;
  // The element of the Text (or selectable text) view showing exactly `text`.
  Element* findText(const std::string& text) const;
  Element* findTooltip(const std::string& message) const;
  Element* findKey(const std::string& key) const;
  template <class V>
  std::vector<Element*> findType() const {
    return findAll([](const Element& e) { return dynamic_cast<const V*>(&e.view()) != nullptr; });
  }
  // Every text painted in the last frame, in paint order.
  std::vector<std::string> paintedTexts() const;
  bool painted(const std::string& text) const;

  // Input, at the centre of an element or at a point; each pumps a frame afterwards.
  void tap(Element* element, int button = 1);
  void tapAt(Point p, int button = 1);
  void pointerDown(Point p, int button = 1);
  void pointerMove(Point p);
  void pointerUp(Point p, int button = 1);
  void hover(Element* element);
  void hoverAt(Point p);
  void leave();
  void scroll(Point at, float dy);
  void keyDown(std::uint32_t key, std::uint32_t modifiers = 0);
  void keyRepeat(std::uint32_t key, std::uint32_t modifiers = 0);
  void keyUp(std::uint32_t key, std::uint32_t modifiers = 0);
  // Down and up.
  void pressKey(std::uint32_t key, std::uint32_t modifiers = 0);

  const std::string& clipboard() const { return _backend->clipboard(); }

 private:
  void _sendPointer(std::uint32_t type, Point p, int button = 0, float scrollY = 0);
  void _sendKey(std::uint32_t type, std::uint32_t key, std::uint32_t modifiers);

  std::unique_ptr<TestBackend> _backend;
  std::unique_ptr<Engine> _engine;
  std::unique_ptr<AppLifetime> _lifetime;
};

}  // namespace toolkit::testing
