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

RunLoop::RunLoop(TaskQueue& tasks) : _tasks(tasks) {
  RegisterRunLoopClass(_windowProc);
  _window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (!_window) return;
  _tasks.setWakeHook([this] { _wake(); });
  // Work posted before the loop existed is due now.
  if (_tasks.hasPostedTasks() || _tasks.nextDeadlineMicros()) _wake();
}

RunLoop::~RunLoop() {
  _tasks.setWakeHook(nullptr);
  if (_window) {
    KillTimer(_window, kTimerId);
    SetWindowLongPtrW(_window, GWLP_USERDATA, 0);
    DestroyWindow(_window);
  }
}

void RunLoop::_wake() {
  if (_wakePending.exchange(true)) return;
  if (!PostMessageW(_window, kWakeMessage, 0, 0)) _wakePending = false;
}

void RunLoop::runDue() {
  // A task may pump messages (a modal dialog): the inner loop then does the running.
  if (_running) return;
  _running = true;
  _wakePending = false;
  _tasks.runDue();
  _running = false;
  _schedule();
}

void RunLoop::_schedule() {
  if (_tasks.hasPostedTasks()) {
    KillTimer(_window, kTimerId);
    // A wake-up swallowed by a nested run still counts as pending: post a fresh one.
    _wakePending = false;
    _wake();
    return;
  }
  const auto deadline = _tasks.nextDeadlineMicros();
  if (!deadline) {
    KillTimer(_window, kTimerId);
    return;
  }
  const int64_t waitMicros = std::max<int64_t>(0, *deadline - _tasks.clock().nowMicros());
  if (waitMicros == 0) {
    _wake();
    return;
  }
  // Rounded up, so the timer never fires before the deadline and finds nothing due.
  const int64_t waitMillis = std::min<int64_t>((waitMicros + 999) / 1000, 0x7FFFFFFF);
  SetTimer(_window, kTimerId, static_cast<UINT>(waitMillis), nullptr);
}

LRESULT CALLBACK RunLoop::_windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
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
