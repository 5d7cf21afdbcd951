#pragma once

#include <memory>
#include <vector>

#include "engine/src/runtime/app_api.h"
#include "toolkit/src/core/app.h"
#include "toolkit/src/state/provider_container.h"

namespace toolkit {

class Engine;

// The one owner of an application's life on an engine, in the program and in the tests alike.
// It holds the providers and the view tree, takes the engine's callbacks (input, frames,
// shutdown) when the tree starts, and takes everything down in one order, at the engine's
// shutdown or at its own end, whichever comes first: the tree, then the providers (their
// disposal callbacks run), then what it was given to keep, the last kept first.
class AppLifetime {
 public:
  explicit AppLifetime(Engine& engine);
  ~AppLifetime();
  AppLifetime(const AppLifetime&) = delete;
  AppLifetime& operator=(const AppLifetime&) = delete;

  Engine& engine() const { return _engine; }

  // Something the providers may use to the end, let go of after them (the settings store, which
  // finishes its writes then).
  void keep(std::shared_ptr<void> resource);
  // Runs `root` below a root scope holding `overrides`: the engine's callbacks are ours from now
  // on, and the first frame is asked for. Once per lifetime.
  void run(ViewPtr root, std::vector<Override> overrides = {});
  // Takes everything down; the first call does it, later ones do nothing.
  void shutdown();

  bool running() const { return _app != nullptr; }
  // While running.
  App& app() const { return *_app; }
  ProviderContainer& container() const { return *_container; }

 private:
  static void _onEvent(void* self, const EngineEvent* event);
  static void _onFrame(void* self, EngineCanvas* canvas, const EngineViewMetrics* metrics);
  static void _onShutdown(void* self);

  Engine& _engine;
  std::vector<std::shared_ptr<void>> _kept;
  std::unique_ptr<ProviderContainer> _container;
  std::unique_ptr<App> _app;
  bool _started = false;
  // The engine's callbacks point at us: they are taken back when we go first.
  bool _holdsCallbacks = false;
};

}  // namespace toolkit
