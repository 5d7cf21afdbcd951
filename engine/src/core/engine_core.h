#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/src/core/text_services.h"
#include "engine/src/core/view_backend.h"
#include "engine/src/render/display_list.h"
#include "engine/src/render/framebuffer.h"
#include "engine/src/render/renderer.h"
#include "engine/src/runtime/app_api.h"
#include "engine/src/runtime/app_library.h"
#include "engine/src/runtime/channels.h"
#include "engine/src/runtime/clock.h"
#include "engine/src/runtime/engine_project.h"
#include "engine/src/runtime/task_queue.h"

namespace engine {

// The UI engine of one view: it loads the application library, hands it the application
// interface, carries its tasks and timers, routes channel calls, delivers input, and turns the
// display list of each frame into pixels for the backend to present. UI thread only, except
// tasks(). post().
class EngineCore {
 public:
  EngineCore(const Clock& clock, ViewBackend& backend, std::unique_ptr<TextServices> text);
  ~EngineCore();
  EngineCore(const EngineCore&) = delete;
  EngineCore& operator=(const EngineCore&) = delete;

  // Checks the project, loads the application library and calls its entry. False, with the
  // reason in `error`, when a piece is missing or the entry refuses to start.
  bool start(const EngineProject& project, std::string* error);
  // Starts with an entry already at hand (tests and the headless backend).
  bool startWith(EngineAppEntry entry, const std::vector<std::string>& arguments,
                 std::string* error);

  // Input and system changes from the backend.
  void dispatch(const EngineEvent& event);

  // Draws a frame now if one was requested and the application has set its frame callback.
  void drawFrameIfRequested();
  // Schedules a frame even if nothing asked for one.
  void forceRedraw();
  // Runs once, after the next frame has been presented. Only the application's frames are
  // presented: the callback waits until it has drawn.
  void setNextFrameCallback(std::function<void()> callback);
  // Runs after every presented frame, before the next-frame callback; for the platform layer.
  void setPresentedHook(std::function<void()> hook);
  void reloadFonts();

  TaskQueue& tasks() { return _tasks; }
  ChannelRegistry& channels() { return _channels; }
  const EngineAppApi& api() const { return _api; }
  const Framebuffer& framebuffer() const { return _framebuffer; }
  const DisplayList& lastFrame() const { return _lastFrame; }
  bool frameRequested() const { return _frameRequested; }
  int framesDrawn() const { return _framesDrawn; }

 private:
  friend struct AppApiThunks;

  void _requestFrame();
  void _drawFrame();

  const Clock& _clock;
  ViewBackend& _backend;
  std::unique_ptr<TextServices> _text;
  TaskQueue _tasks;
  ChannelRegistry _channels;
  Renderer _renderer;
  Framebuffer _framebuffer;
  DisplayList _lastFrame;
  EngineAppApi _api{};
  EngineAppCallbacks _callbacks{};
  std::unique_ptr<AppLibrary> _library;
  std::vector<std::string> _arguments;
  std::string _localeText;
  std::function<void()> _nextFrameCallback;
  std::function<void()> _presentedHook;
  std::set<int> _watches;
  bool _frameRequested = false;
  bool _frameTaskPosted = false;
  bool _forceFullRepaint = true;
  int _framesDrawn = 0;
};

}  // namespace engine
