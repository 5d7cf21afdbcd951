#include "engine/src/win32/win32_run_loop.h"

#include <algorithm>
#include <cstdint>

namespace engine::win32 {

namespace {

constexpr UINT kWakeMessage = WM_APP + 1;
constexpr UINT_PTR kTimerId = 1;
constexpr wchar_t kClassName[] = L"OSTREL_ENGINE_RUN_LOOP";

void RegisterRunLoopClass(WNDPROC proc) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = proc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kClassName;
  // Registering twice fails harmlessly: the class stays as the first registration made it.
  RegisterClassW(&windowClass);
}

}  // namespace

RunLoop::RunLoop(TaskQueue& tasks) : tasks_(tasks) {
  RegisterRunLoopClass(WindowProc);
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (!window_) return;
  tasks_.setWakeHook([this] { wake(); });
  // Work posted before the loop existed is due now.
  if (tasks_.hasPostedTasks() || tasks_.nextDeadlineMicros()) wake();
}

RunLoop::~RunLoop() {
  tasks_.setWakeHook(nullptr);
  if (window_) {
    KillTimer(window_, kTimerId);
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void RunLoop::wake() {
  if (wakePending_.exchange(true)) return;
  if (!PostMessageW(window_, kWakeMessage, 0, 0)) wakePending_ = false;
}

void RunLoop::runDue() {
  // A task may pump messages (a modal dialog): the inner loop then does the running.
  if (running_) return;
  running_ = true;
  wakePending_ = false;
  tasks_.runDue();
  running_ = false;
  schedule();
}

void RunLoop::schedule() {
  if (tasks_.hasPostedTasks()) {
    KillTimer(window_, kTimerId);
    // A wake-up swallowed by a nested run still counts as pending: post a fresh one.
    wakePending_ = false;
    wake();
    return;
  }
  const auto deadline = tasks_.nextDeadlineMicros();
  if (!deadline) {
    KillTimer(window_, kTimerId);
    return;
  }
  const int64_t waitMicros = std::max<int64_t>(0, *deadline - tasks_.clock().nowMicros());
  if (waitMicros == 0) {
    wake();
    return;
  }
  // Rounded up, so the timer never fires before the deadline and finds nothing due.
  const int64_t waitMillis = std::min<int64_t>((waitMicros + 999) / 1000, 0x7FFFFFFF);
  SetTimer(window_, kTimerId, static_cast<UINT>(waitMillis), nullptr);
}

LRESULT CALLBACK RunLoop::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(window, message, wparam, lparam);
  }
  auto* self = reinterpret_cast<RunLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && (message == kWakeMessage || (message == WM_TIMER && wparam == kTimerId))) {
    if (message == WM_TIMER) KillTimer(window, kTimerId);
    self->runDue();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace engine::win32
