#pragma once

#include <memory>
#include <utility>

#include "toolkit/src/async/task_runner.h"
#include "toolkit/src/engine/engine.h"

namespace toolkit {

// The UI thread's task runner: posts through the engine's run loop, from any thread. Threads that
// outlive the engine (a helper waiting for a program, the settings writer at exit) may still hold
// it: what they post after the engine is gone is dropped.
class EngineTaskRunner final : public TaskRunner {
 public:
  explicit EngineTaskRunner(Engine& engine) : _gate(engine.postGate()) {}
  void post(Task task) override { _gate->post(std::move(task)); }

 private:
  std::shared_ptr<Engine::PostGate> _gate;
};

}  // namespace toolkit
