#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/src/runtime/app_api.h"
#include "toolkit/tests/harness/test_backend.h"

namespace toolkit::testing {

// A stand-in engine behind the application interface: a fake clock, a queue of tasks and timers
// run when the test says, frames recorded as canvas calls, crude but deterministic text metrics
// (Latin half the size wide, CJK the full size), a clipboard and scripted channel answers.
class FakeEngine final : public TestBackend {
 public:
  FakeEngine(double width = 800, double height = 600);
  ~FakeEngine() override;
  FakeEngine(const FakeEngine&) = delete;
  FakeEngine& operator=(const FakeEngine&) = delete;

  const EngineAppApi& api() const override { return _api; }

  // Time.
  std::int64_t now() const override { return _now; }
  // Runs posted tasks and timers that are due, repeatedly, without moving the clock.
  void runDue() override;
  // Moves the clock to `micros`, firing timers on the way in order of their due times.
  void advanceTo(std::int64_t micros) override;
  std::size_t pendingTimers() const { return _timers.size(); }

  // Frames.
  bool frameRequested() const override { return _frameRequested; }
  // Records a frame if one was requested; true when it did.
  bool drawFrameIfRequested() override;
  void drawFrame() override;
  // The picture as it stands: a frame that replaced groups leaves the rest of the one before.
  const std::vector<CanvasOp>& lastFrame() const override { return _ops; }
  // What the last frame recorded: the whole picture, or only the replaced groups' content.
  const std::vector<CanvasOp>& lastRecorded() const { return _recorded; }
  struct Group {
    std::uint64_t id;
    std::size_t begin, end;
  };
  int framesDrawn() const override { return _framesDrawn; }

  // Input.
  void send(const EngineEvent& event) override;
  void resize(double width, double height) override;
  void setDark(bool dark) override;

  // Services.
  const std::string& clipboard() const override { return _clipboard; }
  void refuseClipboard() override { _refuseClipboard = true; }
  void setLocale(std::string tag) { _locale = std::move(tag); }
  struct ChannelCall {
    std::string channel, method, arguments;
  };
  const std::vector<ChannelCall>& channelCalls() const { return _channelCalls; }
  // The answer to calls of a method: ok with a JSON result, or an error message.
  void answer(const std::string& channel, const std::string& method, bool ok, std::string result);
  const std::string& output() const { return _output; }

  // Text metrics the fake uses, for tests that compute positions.
  static float advanceOf(char32_t c, float size);

 private:
  static FakeEngine& _self(EngineHandle* h) { return *reinterpret_cast<FakeEngine*>(h); }

  EngineAppApi _api{};
  EngineAppCallbacks _callbacks{};
  std::int64_t _now = 1'000'000;
  std::deque<std::pair<void (*)(void*), void*>> _tasks;
  struct PendingTimer {
    std::int64_t due;
    std::uint64_t order;
    void (*fire)(void*);
    void* data;
    std::int64_t period = 0;  // 0: once
  };
  std::map<std::uint64_t, PendingTimer> _timers;
  std::uint64_t _nextTimer = 1;
  bool _frameRequested = false;
  int _framesDrawn = 0;
  EngineViewMetrics _metrics{};
  bool _dark = false;
  std::string _locale = "en-GB";
  std::string _clipboard;
  bool _refuseClipboard = false;
  std::vector<CanvasOp> _ops;
  std::vector<CanvasOp> _recorded;
  std::vector<Group> _groups;
  bool _resized = true;
  std::vector<ChannelCall> _channelCalls;
  std::map<std::string, std::pair<bool, std::string>> _answers;
  std::string _output;
};

}  // namespace toolkit::testing
