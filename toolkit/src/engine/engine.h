#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/src/runtime/app_api.h"
#include "toolkit/src/async/future.h"
#include "toolkit/src/core/geometry.h"

namespace toolkit {

// The toolkit's one handle on the engine: a thin C++ face over the application interface table,
// owning the closures it hands across as C callbacks. UI thread only, except postTask.
class Engine {
 public:
  explicit Engine(const EngineAppApi& api);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineAppApi& api() const { return _api; }

  std::int64_t nowMicros() const { return _api.nowMicros(_api.engine); }
  void requestFrame() { _api.requestFrame(_api.engine); }
  EngineViewMetrics metrics() const;

  // Any thread.
  void postTask(std::function<void()> task);

  // A way to post that outlives this engine: once the engine is gone, what is posted through it
  // is dropped instead of reaching a destroyed engine. Any thread.
  class PostGate {
   public:
    explicit PostGate(Engine* engine) : _engine(engine) {}
    // False, and the task dropped, when the engine is gone.
    bool post(std::function<void()> task);

   private:
    friend class Engine;
    std::mutex _mutex;
    Engine* _engine;
  };
  const std::shared_ptr<PostGate>& postGate() const { return _postGate; }

  // One-shot timers; the id is never 0. Cancelling a timer that fired or was cancelled is safe.
  std::uint64_t startTimer(std::int64_t delayMicros, std::function<void()> fire);
  // Fires every `periodMicros`, each time scheduled from the last one's deadline, until
  // cancelled (also from its own callback); nothing is made anew per tick. 0 from an engine
  // without periodic timers.
  std::uint64_t startPeriodicTimer(std::int64_t periodMicros, std::function<void()> fire);
  void cancelTimer(std::uint64_t id);

  // A method call on a named channel: the result's JSON text, or the error message.
  Future<std::string> invokeChannel(const std::string& channel, const std::string& method,
                                    const std::string& argumentsJson);

  // False when the clipboard refused the text.
  bool setClipboardText(const std::string& text) {
    return _api.setClipboardText(_api.engine, text.c_str()) != 0;
  }
  bool platformIsDark() const { return _api.platformBrightnessIsDark(_api.engine) != 0; }
  std::string systemLocale() const;
  void writeOutput(int stream, const std::string& text) {
    _api.writeOutput(_api.engine, stream, text.c_str());
  }

  // Calls `onReadable` on the UI thread whenever `fd` has data, until unwatched or this engine
  // goes. The id is never 0; 0 means the platform's loop watches no descriptors.
  std::uint64_t watchDescriptor(int fd, std::function<void()> onReadable);
  void unwatchDescriptor(std::uint64_t id);

 private:
  struct PendingTimer {
    Engine* owner;
    std::uint64_t engineId;
    std::function<void()> fire;
    bool periodic = false;
    // A periodic timer cancelled by its own callback goes when the callback returns.
    bool firing = false;
    bool cancelled = false;
  };
  static void _fireTimer(void* data);
  std::uint64_t _addTimer(std::int64_t micros, std::function<void()> fire, bool periodic);

  const EngineAppApi& _api;
  // Our ids, not the engine's, so that a pending timer is found even while its start call runs.
  std::map<std::uint64_t, std::unique_ptr<PendingTimer>> _timers{};
  // By the engine's watch id; the closures live here, the engine holds only their address.
  std::map<std::uint64_t, std::unique_ptr<std::function<void()>>> _watches{};
  std::uint64_t _nextTimerId = 1;
  std::shared_ptr<PostGate> _postGate = std::make_shared<PostGate>(this);
};

}  // namespace toolkit
