#include "picker/src/logic/x11/wayland/portal_screen_probe.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

#include "picker/src/logic/x11/wayland/desktop_picker.h"
#include "picker/src/logic/x11/wayland/desktop_shortcut.h"
#include "picker/src/logic/x11/wayland/portal_session.h"

namespace dapplet::wayland {

namespace {

// Wakes a worker through its stop descriptor, waits for it, and closes the descriptor.
void stopWorker(std::thread& worker, int& stopFd) {
  if (worker.joinable()) {
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = write(stopFd, &one, sizeof one);
    worker.join();
  }
  if (stopFd >= 0) close(stopFd);
  stopFd = -1;
}

}  // namespace

bool isWaylandSession() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (display && *display) return true;
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return type && std::strcmp(type, "wayland") == 0;
}

PortalScreenProbe::PortalScreenProbe(Options options) : _options(std::move(options)) {
  // The library is opened at once, so that a desktop without PipeWire shows the failure notice
  // from the first sample instead of asking the person for nothing.
  requirePipeWire();
}

PortalScreenProbe::~PortalScreenProbe() { dispose(); }

void PortalScreenProbe::_start() {
  _stop();
  _stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (_stopFd < 0) {
    std::lock_guard lock(_mutex);
    _phase = Phase::kFailed;
    _reason = "cannot make an event descriptor";
    return;
  }
  std::string token = _options.loadToken ? _options.loadToken() : std::string();
  {
    std::lock_guard lock(_mutex);
    _phase = Phase::kAsking;
    _failureReported = false;
    _reason.clear();
    _problem = ScreenAccess::Problem::kNone;
  }
  _worker = std::thread([this, token = std::move(token)] { _run(token); });
}

void PortalScreenProbe::_stop() {
  stopWorker(_worker, _stopFd);
  std::shared_ptr<PipeWireCapture> capture;
  {
    std::lock_guard lock(_mutex);
    capture = std::exchange(_capture, nullptr);
  }
  // The streams end here, on the UI thread, outside the lock.
  capture.reset();
}

void PortalScreenProbe::_run(const std::string& token) {
  PortalSession session(_stopFd);
  ScreenCastGrant grant = session.start(token);
  if (grant.outcome == ScreenCastGrant::Outcome::kStopped) return;
  {
    std::lock_guard lock(_mutex);
    _desktopPicker = grant.desktopPicker;
  }
  if (grant.outcome != ScreenCastGrant::Outcome::kGranted) {
    std::lock_guard lock(_mutex);
    const bool refused = grant.outcome == ScreenCastGrant::Outcome::kRefused;
    _phase = refused ? Phase::kRefused : Phase::kFailed;
    if (refused) {
      _problem = ScreenAccess::Problem::kRefused;
    } else if (grant.outcome == ScreenCastGrant::Outcome::kStartFailed) {
      _problem = ScreenAccess::Problem::kStartFailed;
    } else {
      _problem = ScreenAccess::Problem::kUnavailable;
    }
    _reason = grant.reason;
    // A token the person has said no to is not offered again.
    if (grant.outcome == ScreenCastGrant::Outcome::kRefused && !token.empty()) {
      _newToken = std::string();
    }
    return;
  }
  std::shared_ptr<PipeWireCapture> capture;
  try {
    capture = std::make_shared<PipeWireCapture>(grant.pipewireFd, grant.monitors);
  } catch (const std::exception& e) {
    std::lock_guard lock(_mutex);
    _phase = Phase::kFailed;
    _problem = ScreenAccess::Problem::kStartFailed;
    _reason = e.what();
    return;
  }
  {
    std::lock_guard lock(_mutex);
    _capture = capture;
    _cursorMetadata = grant.cursorMetadata;
    _phase = Phase::kRunning;
    if (!grant.restoreToken.empty() && grant.restoreToken != token) {
      _newToken = grant.restoreToken;
    }
  }
  // The session lives as long as this connection: it is watched until it ends or we stop.
  if (auto ended = session.watch()) {
    std::lock_guard lock(_mutex);
    _phase = Phase::kFailed;
    _problem = ScreenAccess::Problem::kEnded;
    _reason = *ended;
  }
}

void PortalScreenProbe::_check() {
  std::optional<std::string> token;
  Phase phase = Phase::kIdle;
  std::string reason;
  std::shared_ptr<PipeWireCapture> capture;
  {
    std::lock_guard lock(_mutex);
    token = std::exchange(_newToken, std::nullopt);
    phase = _phase;
    reason = _reason;
    capture = _capture;
  }
  if (token && _options.saveToken) _options.saveToken(*token);
  if (phase == Phase::kIdle) {
    _start();
    return;
  }
  if (phase == Phase::kRunning && capture) {
    if (auto failure = capture->failure()) {
      std::lock_guard lock(_mutex);
      _phase = phase = Phase::kFailed;
      _problem = ScreenAccess::Problem::kEnded;
      _reason = reason = *failure;
    }
  }
  if (phase != Phase::kRefused && phase != Phase::kFailed) return;
  // Raised once per failure: the notice stays while the failure lasts, and samples that change
  // nothing publish nothing (a failure raised at every tick would rebuild the window 12 times a
  // second for as long as it lasts).
  if (std::exchange(_failureReported, true)) return;
  throw std::runtime_error(reason);
}

std::optional<ScreenPoint> PortalScreenProbe::cursorPos() {
  // Raises a new failure once; after it, the pointer over XWayland windows still serves.
  _check();
  std::shared_ptr<PipeWireCapture> capture;
  bool metadata = false;
  {
    std::lock_guard lock(_mutex);
    capture = _capture;
    metadata = _cursorMetadata;
  }
  if (capture && metadata) return capture->cursor();
  return _options.pointer ? _options.pointer->cursorPos() : std::nullopt;
}

std::optional<PickedColor> PortalScreenProbe::colorAt(int x, int y) {
  std::shared_ptr<PipeWireCapture> capture;
  {
    std::lock_guard lock(_mutex);
    capture = _capture;
  }
  if (capture) {
    if (auto color = capture->pixel(x, y)) return color;
  }
  // No frames (not yet, refused, or a portal that cannot deliver them): the XWayland window
  // under the point still has its pixels.
  return _options.pointer ? _options.pointer->colorAt(x, y) : std::nullopt;
}

void PortalScreenProbe::askAgain() {
  const Phase now = phase();
  if (now == Phase::kRefused || now == Phase::kFailed || now == Phase::kIdle) _start();
}

PortalScreenProbe::Phase PortalScreenProbe::phase() const {
  std::lock_guard lock(_mutex);
  return _phase;
}

ScreenAccess PortalScreenProbe::access() const {
  std::lock_guard lock(_mutex);
  return {_problem, _phase == Phase::kRunning && !_cursorMetadata};
}

bool PortalScreenProbe::cursorFromFrames() const {
  std::lock_guard lock(_mutex);
  return _cursorMetadata;
}

bool PortalScreenProbe::watchPresses(const ProbeLoop& loop, std::function<void()> onPress) {
  _loop = loop;
  _onPress = std::move(onPress);
  return false;
}

std::vector<ScreenPress> PortalScreenProbe::takePresses() {
  std::lock_guard lock(_mutex);
  return std::exchange(_desktopPicks, {});
}

bool PortalScreenProbe::_previewFollowsPointer() {
  {
    std::lock_guard lock(_mutex);
    if (_phase == Phase::kRunning && _capture && _cursorMetadata) return true;
  }
  // Over an XWayland window the pointer is known, and its pixel comes from the frames or, without
  // them, from that window.
  return _options.pointer && _options.pointer->cursorPos();
}

bool PortalScreenProbe::pickWithDesktop() {
  if (_previewFollowsPointer()) return false;
  {
    std::lock_guard lock(_mutex);
    // While the desktop asks the person to share the screen, its picker would be a second
    // dialog over the first.
    if (_phase == Phase::kIdle || _phase == Phase::kAsking) return false;
    if (_desktopPicker == false) return false;
    // The desktop's picker is open: this press is for it.
    if (_desktopPicking) return true;
    _desktopPicking = true;
  }
  _stopDesktopPick();
  _pickStopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (_pickStopFd < 0) {
    std::lock_guard lock(_mutex);
    _desktopPicking = false;
    return false;
  }
  std::function<void()> tell;
  if (_loop.post && _onPress) {
    tell = [post = _loop.post, onPress = _onPress, alive = std::weak_ptr<bool>(_alive)] {
      post([onPress, alive] {
        if (alive.lock()) onPress();
      });
    };
  }
  _pickWorker = std::thread([this, tell = std::move(tell)] {
    const DesktopPick pick = pickColorWithDesktop(_pickStopFd);
    {
      std::lock_guard lock(_mutex);
      _desktopPicking = false;
      if (pick.outcome == DesktopPick::Outcome::kPicked) {
        _desktopPicks.push_back({.position = {}, .color = pick.color, .byDesktop = true});
      } else if (pick.outcome == DesktopPick::Outcome::kUnavailable) {
        _desktopPicker = false;
      }
    }
    if (pick.outcome == DesktopPick::Outcome::kPicked && tell) tell();
  });
  return true;
}

void PortalScreenProbe::_stopDesktopPick() { stopWorker(_pickWorker, _pickStopFd); }

void PortalScreenProbe::watchShortcut(const ProbeLoop& loop, const std::string& description,
                                      const std::function<void()>& onActivated) {
  _stopShortcut();
  if (!loop.post || !onActivated) return;
  _shortcutStopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (_shortcutStopFd < 0) return;
  auto tell = [post = loop.post, onActivated, alive = std::weak_ptr<bool>(_alive)] {
    post([onActivated, alive] {
      if (alive.lock()) onActivated();
    });
  };
  _shortcutWorker = std::thread([stopFd = _shortcutStopFd, description, tell = std::move(tell)] {
    // A desktop without the shortcuts, or a person who turned it down, leaves Space alone.
    runPickShortcut(stopFd, description, tell);
  });
}

void PortalScreenProbe::_stopShortcut() { stopWorker(_shortcutWorker, _shortcutStopFd); }

void PortalScreenProbe::dispose() {
  _alive = std::make_shared<bool>(true);
  _stopShortcut();
  _stopDesktopPick();
  {
    std::lock_guard lock(_mutex);
    _desktopPicking = false;
  }
  _stop();
  std::lock_guard lock(_mutex);
  _phase = Phase::kIdle;
  if (auto* system = dynamic_cast<SystemScreenProbe*>(_options.pointer.get())) system->dispose();
}

}  // namespace dapplet::wayland
