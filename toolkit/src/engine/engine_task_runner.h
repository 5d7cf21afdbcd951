#pragma once

#include "toolkit/src/async/task_runner.h"
#include "toolkit/src/engine/engine.h"

namespace toolkit {

// The UI thread's task runner: posts through the engine's run loop, from any thread.
class EngineTaskRunner final : public TaskRunner {
 public:
  explicit EngineTaskRunner(Engine& engine) : engine_(engine) {}
  void post(Task task) override { engine_.postTask(std::move(task)); }

 private:
  Engine& engine_;
};

}  // namespace toolkit
