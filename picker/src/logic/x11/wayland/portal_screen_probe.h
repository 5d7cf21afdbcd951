#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "picker/src/logic/screen_probe.h"
#include "picker/src/logic/x11/wayland/pipewire_capture.h"

namespace dapplet::wayland {

// Whether this is a Wayland session, from the environment the desktop gave us.
bool isWaylandSession();

// The probe on a Wayland desktop, where no client may read the screen or the pointer on its
// own: the desktop portal's screen sharing, one PipeWire stream per monitor. The desktop asks the
// person once; the permission's token is kept, so later starts do not ask again.
//
// The pointer comes from the frames' metadata where the portal offers it. Where it does not,
// the pointer is known only while it is over one of the XWayland windows (`pointer`, the X11
// probe), and elsewhere the preview keeps its last colour. Where no frames come (not yet, or
// refused, or a portal that cannot deliver them), the pixel is read from the XWayland window
// under the pointer. Presses anywhere cannot be seen. Where no preview follows the pointer (no
// frames and the pointer away from our windows, or frames without it and the pointer away from
// our windows), a pick asks the desktop's own picker for one colour instead.
//
// The portal is asked on a worker thread, since the person may take their time; until the
// frames flow, samples read nothing. A refusal or a lost session raises from cursorPos(), which
// the controller shows as its failure notice, until askAgain().
class PortalScreenProbe final : public SystemScreenProbe {
 public:
  struct Options {
    // The token of the last grant, or the empty text; read once per request, on the UI thread.
    std::function<std::string()> loadToken;
    // Called on the UI thread, during a sample, with each new token.
    std::function<void(const std::string&)> saveToken;
    // Where the frames carry no pointer or no frames come: the probe that knows the pointer and
    // the pixels over XWayland windows.
    std::unique_ptr<ScreenProbe> pointer;
  };

  explicit PortalScreenProbe(Options options);
  ~PortalScreenProbe() override;
  PortalScreenProbe(const PortalScreenProbe&) = delete;
  PortalScreenProbe& operator=(const PortalScreenProbe&) = delete;

  std::optional<ScreenPoint> cursorPos() override;
  std::optional<PickedColor> colorAt(int x, int y) override;
  // Never known on Wayland: picks come from Space.
  bool leftButtonDown() override { return false; }
  // Presses elsewhere stay unseen (false), but the colours of the desktop's picker are told of
  // through `loop` as they come.
  bool watchPresses(const ProbeLoop& loop, std::function<void()> onPress) override;
  std::vector<ScreenPress> takePresses() override;
  bool pickWithDesktop() override;
  // Through the desktop's global shortcuts, where its portal has them.
  void watchShortcut(const ProbeLoop& loop, const std::string& description,
                     const std::function<void()>& onActivated) override;
  void dispose() override;

  ScreenAccess access() const override;
  // After a refusal or a lost session: asks the desktop again. Does nothing while a request runs
  // or the frames flow.
  void askAgain() override;

  enum class Phase { kIdle, kAsking, kRunning, kRefused, kFailed };
  Phase phase() const;
  // Whether the frames carry the pointer (known once running).
  bool cursorFromFrames() const;

 private:
  void _start();
  void _stop();
  void _run(const std::string& token);
  // Takes in a token the worker left and starts the first request; raises a new failure once.
  void _check();
  // Whether a sample now reads the pixel under the pointer.
  bool _previewFollowsPointer();
  void _stopDesktopPick();
  void _stopShortcut();

  Options _options;
  mutable std::mutex _mutex;
  Phase _phase = Phase::kIdle;
  std::string _reason;
  ScreenAccess::Problem _problem = ScreenAccess::Problem::kNone;
  std::optional<std::string> _newToken;
  std::shared_ptr<PipeWireCapture> _capture;
  bool _cursorMetadata = false;
  bool _failureReported = false;  // UI thread only
  int _stopFd = -1;
  std::thread _worker;

  // The desktop's picker: whether there is one (nothing: not known yet), the colours it picked
  // and not yet taken, and its worker, one pick at a time.
  std::optional<bool> _desktopPicker;
  bool _desktopPicking = false;
  std::vector<ScreenPress> _desktopPicks;
  ProbeLoop _loop;                                              // UI thread only
  std::function<void()> _onPress;                               // UI thread only
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // UI thread only
  int _pickStopFd = -1;
  std::thread _pickWorker;
  // The shortcut's session with the desktop, on a worker of its own for as long as the probe.
  int _shortcutStopFd = -1;
  std::thread _shortcutWorker;
};

}  // namespace dapplet::wayland
