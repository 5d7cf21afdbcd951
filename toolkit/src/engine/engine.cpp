#include "toolkit/src/engine/engine.h"

#include <cstddef>
#include <utility>

namespace toolkit {

Engine::Engine(const EngineAppApi& api) : api_(api) {}

Engine::~Engine() {
  {
    // Waits for a post in flight on another thread; later ones find the gate shut.
    std::lock_guard<std::mutex> lock(postGate_->mutex_);
    postGate_->engine_ = nullptr;
  }
  for (auto& [id, timer] : timers_) api_.cancelTimer(api_.engine, timer->engineId);
  for (auto& [id, watch] : watches_) api_.unwatchDescriptor(api_.engine, id);
}

std::uint64_t Engine::watchDescriptor(int fd, std::function<void()> onReadable) {
  // Engines older than the watch functions have a shorter table.
  if (api_.size < offsetof(EngineAppApi, unwatchDescriptor) + sizeof(api_.unwatchDescriptor)) {
    return 0;
  }
  auto callback = std::make_unique<std::function<void()>>(std::move(onReadable));
  const std::uint64_t id = api_.watchDescriptor(
      api_.engine, fd, [](void* data) { (*static_cast<std::function<void()>*>(data))(); },
      callback.get());
  if (id != 0) watches_[id] = std::move(callback);
  return id;
}

void Engine::unwatchDescriptor(std::uint64_t id) {
  auto it = watches_.find(id);
  if (it == watches_.end()) return;
  api_.unwatchDescriptor(api_.engine, id);
  watches_.erase(it);
}

EngineViewMetrics Engine::metrics() const {
  EngineViewMetrics m{};
  api_.getMetrics(api_.engine, &m);
  return m;
}

void Engine::postTask(std::function<void()> task) {
  auto* heap = new std::function<void()>(std::move(task));
  api_.postTask(
      api_.engine,
      [](void* data) {
        std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(data));
        (*owned)();
      },
      heap);
}

bool Engine::PostGate::post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!engine_) return false;
  engine_->postTask(std::move(task));
  return true;
}

std::uint64_t Engine::startTimer(std::int64_t delayMicros, std::function<void()> fire) {
  const std::uint64_t id = nextTimerId_++;
  auto timer = std::make_unique<PendingTimer>(PendingTimer{this, 0, std::move(fire)});
  PendingTimer* raw = timer.get();
  timers_.emplace(id, std::move(timer));
  // The record's address travels as the callback's data; the id is looked up by address.
  raw->engineId = api_.startTimer(api_.engine, delayMicros, &Engine::fireTimer, raw);
  return id;
}

void Engine::fireTimer(void* data) {
  auto* timer = static_cast<PendingTimer*>(data);
  Engine& self = *timer->owner;
  for (auto it = self.timers_.begin(); it != self.timers_.end(); ++it) {
    if (it->second.get() == timer) {
      auto owned = std::move(it->second);
      self.timers_.erase(it);
      owned->fire();
      return;
    }
  }
}

void Engine::cancelTimer(std::uint64_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  api_.cancelTimer(api_.engine, it->second->engineId);
  timers_.erase(it);
}

Future<std::string> Engine::invokeChannel(const std::string& channel, const std::string& method,
                                          const std::string& argumentsJson) {
  auto* promise = new Promise<std::string>();
  Future<std::string> future = promise->future();
  EngineChannelReply reply{};
  reply.data = promise;
  reply.call = [](void* data, int ok, const char* result) {
    std::unique_ptr<Promise<std::string>> owned(static_cast<Promise<std::string>*>(data));
    if (ok) {
      owned->succeed(result ? result : "");
    } else {
      owned->fail(result ? result : "channel call failed");
    }
  };
  api_.invokeChannel(api_.engine, channel.c_str(), method.c_str(), argumentsJson.c_str(), reply);
  return future;
}

std::string Engine::systemLocale() const {
  const char* tag = api_.systemLocale(api_.engine);
  return tag ? tag : "";
}

}  // namespace toolkit
