#include "toolkit/src/app/app_lifetime.h"

#include <stdexcept>
#include <utility>

#include "toolkit/src/engine/engine.h"

namespace toolkit {

AppLifetime::AppLifetime(Engine& engine) : engine_(engine) {}

AppLifetime::~AppLifetime() {
  shutdown();
  // The engine may outlive us: it must not call back into a destroyed application.
  if (holdsCallbacks_) {
    const EngineAppCallbacks none{};
    engine_.api().setCallbacks(engine_.api().engine, &none);
  }
}

void AppLifetime::keep(std::shared_ptr<void> resource) { kept_.push_back(std::move(resource)); }

void AppLifetime::run(ViewPtr root, std::vector<Override> overrides) {
  if (started_) throw std::logic_error("an application lifetime runs one tree");
  started_ = true;
  container_ = std::make_unique<ProviderContainer>(std::move(overrides));
  app_ = std::make_unique<App>(engine_, *container_);
  EngineAppCallbacks callbacks{};
  callbacks.data = this;
  callbacks.onEvent = &AppLifetime::onEvent;
  callbacks.onFrame = &AppLifetime::onFrame;
  callbacks.onShutdown = &AppLifetime::onShutdown;
  engine_.api().setCallbacks(engine_.api().engine, &callbacks);
  holdsCallbacks_ = true;
  app_->run(std::move(root));
}

void AppLifetime::shutdown() {
  if (app_) app_->shutdown();
  app_.reset();
  if (container_) container_->dispose();
  container_.reset();
  while (!kept_.empty()) kept_.pop_back();
}

void AppLifetime::onEvent(void* self, const EngineEvent* event) {
  auto* lifetime = static_cast<AppLifetime*>(self);
  if (lifetime->app_) lifetime->app_->handleEvent(*event);
}

void AppLifetime::onFrame(void* self, EngineCanvas* canvas, const EngineViewMetrics* metrics) {
  auto* lifetime = static_cast<AppLifetime*>(self);
  if (lifetime->app_) lifetime->app_->drawFrame(canvas, *metrics);
}

void AppLifetime::onShutdown(void* self) {
  auto* lifetime = static_cast<AppLifetime*>(self);
  // The engine is going: nothing may reach it any more, not even to take the callbacks back.
  lifetime->holdsCallbacks_ = false;
  lifetime->shutdown();
}

}  // namespace toolkit
