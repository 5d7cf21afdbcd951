/*
 * Ties one view tree and its providers to the engine's callbacks. Starting builds the container,
 * then the app on top of it, and registers static functions that recover this object from the data
 * pointer and forward to the app. Shutdown, reached from the engine, the destructor or a caller,
 * undoes this in reverse.
 */
#include "toolkit/src/app/app_lifetime.h"

#include <stdexcept>
#include <utility>

#include "toolkit/src/engine/engine.h"

namespace toolkit {

AppLifetime::AppLifetime(Engine& engine) : _engine(engine) {}

AppLifetime::~AppLifetime() {
  shutdown();
  // The engine may outlive us: it must not call back into a destroyed application.
  if (_holdsCallbacks) {
    const EngineAppCallbacks none{};
    _engine.api().setCallbacks(_engine.api().engine, &none);
  }
}

void AppLifetime::keep(std::shared_ptr<void> resource) { _kept.push_back(std::move(resource)); }

void AppLifetime::run(ViewPtr root, std::vector<Override> overrides) {
  // The flag stays set after shutdown, so a finished lifetime cannot be started again.
  if (_started) throw std::logic_error("an application lifetime runs one tree");
  _started = true;
  _container = std::make_unique<ProviderContainer>(std::move(overrides));
  _app = std::make_unique<App>(_engine, *_container);
  EngineAppCallbacks callbacks{};
  callbacks.data = this;
  callbacks.onEvent = &AppLifetime::_onEvent;
  callbacks.onFrame = &AppLifetime::_onFrame;
  callbacks.onShutdown = &AppLifetime::_onShutdown;
  _engine.api().setCallbacks(_engine.api().engine, &callbacks);
  _holdsCallbacks = true;
  _app->run(std::move(root));
}

void AppLifetime::shutdown() {
  // The app was built on the container, so it must be gone before the container is disposed.
  if (_app) _app->shutdown();
  _app.reset();
  if (_container) _container->dispose();
  _container.reset();
  while (!_kept.empty()) _kept.pop_back();
}

void AppLifetime::_onEvent(void* self, const EngineEvent* event) {
  auto* lifetime = static_cast<AppLifetime*>(self);
  // After a direct shutdown the callbacks are still registered, so late events find no app and are
  // dropped.
  if (lifetime->_app) lifetime->_app->handleEvent(*event);
}

void AppLifetime::_onFrame(void* self, EngineCanvas* canvas, const EngineViewMetrics* metrics) {
  auto* lifetime = static_cast<AppLifetime*>(self);
  if (lifetime->_app) lifetime->_app->drawFrame(canvas, *metrics);
}

void AppLifetime::_onShutdown(void* self) {
  auto* lifetime = static_cast<AppLifetime*>(self);
  // The engine is going: nothing may reach it any more, not even to take the callbacks back.
  lifetime->_holdsCallbacks = false;
  lifetime->shutdown();
}

}  // namespace toolkit
