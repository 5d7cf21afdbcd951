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

  const EngineAppApi& api() const override { return api_; }

  // Time.
  std::int64_t now() const override { return now_; }
  // Runs posted tasks and timers that are due, repeatedly, without moving the clock.
  void runDue() override;
  // Moves the clock to `micros`, firing timers on the way in order of their due times.
  void advanceTo(std::int64_t micros) override;
  std::size_t pendingTimers() const { return timers_.size(); }

  // Frames.
  bool frameRequested() const override { return frameRequested_; }
  // Records a frame if one was requested; true when it did.
  bool drawFrameIfRequested() override;
  void drawFrame() override;
  // The picture as it stands: a frame that replaced groups leaves the rest of the one before.
  const std::vector<CanvasOp>& lastFrame() const override { return ops_; }
  // What the last frame recorded: the whole picture, or only the replaced groups' content.
  const std::vector<CanvasOp>& lastRecorded() const { return recorded_; }
  struct Group {
    std::uint64_t id;
    std::size_t begin, end;
  };
  int framesDrawn() const override { return framesDrawn_; }

  // Input.
  void send(const EngineEvent& event) override;
  void resize(double width, double height) override;
  void setDark(bool dark) override;

  // Services.
  const std::string& clipboard() const override { return clipboard_; }
  void refuseClipboard() override { refuseClipboard_ = true; }
  void setLocale(std::string tag) { locale_ = std::move(tag); }
  struct ChannelCall {
    std::string channel, method, arguments;
  };
  const std::vector<ChannelCall>& channelCalls() const { return channelCalls_; }
  // The answer to calls of a method: ok with a JSON result, or an error message.
  void answer(const std::string& channel, const std::string& method, bool ok, std::string result);
  const std::string& output() const { return output_; }

  // Text metrics the fake uses, for tests that compute positions.
  static float advanceOf(char32_t c, float size);

 private:
  static FakeEngine& self(EngineHandle* h) { return *reinterpret_cast<FakeEngine*>(h); }

  EngineAppApi api_{};
  EngineAppCallbacks callbacks_{};
  std::int64_t now_ = 1'000'000;
  std::deque<std::pair<void (*)(void*), void*>> tasks_;
  struct PendingTimer {
    std::int64_t due;
    std::uint64_t order;
    void (*fire)(void*);
    void* data;
  };
  std::map<std::uint64_t, PendingTimer> timers_;
  std::uint64_t nextTimer_ = 1;
  bool frameRequested_ = false;
  int framesDrawn_ = 0;
  EngineViewMetrics metrics_{};
  bool dark_ = false;
  std::string locale_ = "en-GB";
  std::string clipboard_;
  bool refuseClipboard_ = false;
  std::vector<CanvasOp> ops_;
  std::vector<CanvasOp> recorded_;
  std::vector<Group> groups_;
  bool resized_ = true;
  std::vector<ChannelCall> channelCalls_;
  std::map<std::string, std::pair<bool, std::string>> answers_;
  std::string output_;
};

}  // namespace toolkit::testing
