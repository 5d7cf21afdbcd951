/*
 * Passes C++ closures through the engine's C table by giving it a captureless callback and the
 * address of a heap object as data. Posted tasks and channel replies are freed by their own
 * callback after one run. Timers and watches instead stay in this object's maps, so the address
 * the engine holds remains good until they fire, are cancelled or are unwatched. Destruction shuts
 * the post gate first, then cancels what is left in the maps.
 */
#include "toolkit/src/engine/engine.h"

#include <cstddef>
#include <utility>

namespace toolkit {

Engine::Engine(const EngineAppApi& api) : _api(api) {}

Engine::~Engine() {
  {
    // Waits for a post in flight on another thread; later ones find the gate shut.
    std::lock_guard<std::mutex> lock(_postGate->_mutex);
    _postGate->_engine = nullptr;
  }
  // The engine still holds the addresses of these records, so it has to let go before the maps
  // free them.
  for (auto& [id, timer] : _timers) _api.cancelTimer(_api.engine, timer->engineId);
  for (auto& [id, watch] : _watches) _api.unwatchDescriptor(_api.engine, id);
}

std::uint64_t Engine::watchDescriptor(int fd, std::function<void()> onReadable) {
  // Engines older than the watch functions have a shorter table.
  if (_api.size < offsetof(EngineAppApi, unwatchDescriptor) + sizeof(_api.unwatchDescriptor)) {
    return 0;
  }
  // On the heap, so the closure's address stays the same when its owner moves into the map.
  auto callback = std::make_unique<std::function<void()>>(std::move(onReadable));
  const std::uint64_t id = _api.watchDescriptor(
      _api.engine, fd, [](void* data) { (*static_cast<std::function<void()>*>(data))(); },
      callback.get());
  // With id 0 nothing is stored, and the closure is freed on return.
  if (id != 0) _watches[id] = std::move(callback);
  return id;
}

void Engine::unwatchDescriptor(std::uint64_t id) {
  auto it = _watches.find(id);
  if (it == _watches.end()) return;
  // Before the erase, so the engine does not keep the address of a freed closure.
  _api.unwatchDescriptor(_api.engine, id);
  _watches.erase(it);
}

EngineViewMetrics Engine::metrics() const {
  EngineViewMetrics m{};
  _api.getMetrics(_api.engine, &m);
  return m;
}

void Engine::postTask(std::function<void()> task) {
  auto* heap = new std::function<void()>(std::move(task));
  _api.postTask(
      _api.engine,
      [](void* data) {
        // Takes ownership back, so the closure is freed after its single run, even if it throws.
        std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(data));
        (*owned)();
      },
      heap);
}

bool Engine::PostGate::post(std::function<void()> task) {
  // Held through postTask, so the destructor cannot clear _engine between the check and the call.
  std::lock_guard<std::mutex> lock(_mutex);
  if (!_engine) return false;
  _engine->postTask(std::move(task));
  return true;
}

std::uint64_t Engine::startTimer(std::int64_t delayMicros, std::function<void()> fire) {
  return _addTimer(delayMicros, std::move(fire), false);
}

std::uint64_t Engine::startPeriodicTimer(std::int64_t periodMicros, std::function<void()> fire) {
  // Engines older than periodic timers have a shorter table.
  if (_api.size < offsetof(EngineAppApi, startPeriodicTimer) + sizeof(_api.startPeriodicTimer) ||
      !_api.startPeriodicTimer) {
    return 0;
  }
  return _addTimer(periodMicros, std::move(fire), true);
}

std::uint64_t Engine::_addTimer(std::int64_t micros, std::function<void()> fire, bool periodic) {
  // Counting starts at 1, which leaves 0 free to mean that no timer was made.
  const std::uint64_t id = _nextTimerId++;
  auto timer = std::make_unique<PendingTimer>(PendingTimer{this, 0, std::move(fire)});
  timer->periodic = periodic;
  PendingTimer* raw = timer.get();
  // Only the owning pointer moves; the record stays put, so raw remains valid.
  _timers.emplace(id, std::move(timer));
  // The record's address travels as the callback's data; the id is looked up by address.
  raw->engineId = periodic ? _api.startPeriodicTimer(_api.engine, micros, &Engine::_fireTimer, raw)
                           : _api.startTimer(_api.engine, micros, &Engine::_fireTimer, raw);
  return id;
}

void Engine::_fireTimer(void* data) {
  auto* timer = static_cast<PendingTimer*>(data);
  Engine& self = *timer->owner;
  if (timer->periodic) {
    // The record stays for the next tick; a cancel from the callback only marks it.
    timer->firing = true;
    // May call cancelTimer on this same timer, which then leaves the record in place for the check
    // below.
    timer->fire();
    timer->firing = false;
    if (!timer->cancelled) return;
  }
  for (auto it = self._timers.begin(); it != self._timers.end(); ++it) {
    if (it->second.get() == timer) {
      // Taken out of the map before it runs, so a callback that cancels its own id finds nothing,
      // and one that starts or cancels other timers cannot upset this loop, which returns right
      // after.
      auto owned = std::move(it->second);
      self._timers.erase(it);
      // A periodic timer gets here only when cancelled during its tick, and that tick has already
      // run.
      if (!owned->periodic) owned->fire();
      return;
    }
  }
}

void Engine::cancelTimer(std::uint64_t id) {
  auto it = _timers.find(id);
  if (it == _timers.end()) return;
  _api.cancelTimer(_api.engine, it->second->engineId);
  // Erasing now would destroy the closure that is still executing, so _fireTimer removes the
  // record once it returns.
  if (it->second->firing) {
    it->second->cancelled = true;
    return;
  }
  _timers.erase(it);
}

Future<std::string> Engine::invokeChannel(const std::string& channel, const std::string& method,
                                          const std::string& argumentsJson) {
  auto* promise = new Promise<std::string>();
  // Taken before the call: the reply deletes the promise, and would do so early if it came while
  // invokeChannel was still running.
  Future<std::string> future = promise->future();
  EngineChannelReply reply{};
  reply.data = promise;
  reply.call = [](void* data, int ok, const char* result) {
    std::unique_ptr<Promise<std::string>> owned(static_cast<Promise<std::string>*>(data));
    if (ok) {
      // A null result counts as an empty string on success; on failure it gets a general message.
      owned->succeed(result ? result : "");
    } else {
      owned->fail(result ? result : "channel call failed");
    }
  };
  _api.invokeChannel(_api.engine, channel.c_str(), method.c_str(), argumentsJson.c_str(), reply);
  return future;
}

std::string Engine::systemLocale() const {
  const char* tag = _api.systemLocale(_api.engine);
  return tag ? tag : "";
}

}  // namespace toolkit
