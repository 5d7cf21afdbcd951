#include "engine/src/x11/x11_view.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstring>

#include "engine/src/core/engine_core.h"
#include "engine/src/posix/desktop_appearance.h"
#include "engine/src/posix/posix_locale.h"
#include "engine/src/text/utf8.h"
#include "engine/src/x11/x11_clipboard.h"
#include "engine/src/x11/x11_keys.h"
#include "engine/src/x11/x11_run_loop.h"

namespace engine::x11 {

namespace {

// One wheel notch, in logical pixels: three lines of body text.
constexpr double kWheelStep = 48;

constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | FocusChangeMask;

}  // namespace

std::unique_ptr<X11View> X11View::create(Display* display, int width, int height, int dpi,
                                         Clipboard& clipboard,
                                         const posix::DesktopAppearance& appearance) {
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  if (!Presenter::supports(visual, depth)) return nullptr;
  XSetWindowAttributes attributes{};
  // No background: every pixel comes from a frame, and the server should not clear it first.
  attributes.background_pixmap = None;
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = kEventMask;
  const Window window = XCreateWindow(
      display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(std::max(1, width)),
      static_cast<unsigned>(std::max(1, height)), 0, depth, InputOutput, visual,
      CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
  if (!window) return nullptr;
  return std::unique_ptr<X11View>(
      new X11View(display, window, visual, depth, width, height, dpi, clipboard, appearance));
}

X11View::X11View(Display* display, Window window, Visual* visual, int depth, int width, int height,
                 int dpi, Clipboard& clipboard, const posix::DesktopAppearance& appearance)
    : _display(display),
      _window(window),
      _visual(visual),
      _depth(depth),
      _presenter(display, window, visual, depth),
      _clipboard(clipboard),
      _appearance(appearance),
      _width(std::max(1, width)),
      _height(std::max(1, height)),
      _scale(dpi / 96.0) {
  // Held keys then repeat as presses without releases in between, which tells a repeat from a
  // new press.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(_display, True, &supported);
  _detectableRepeat = supported == True;
}

X11View::~X11View() {
  _dropBackground();
  if (_inputContext) XDestroyIC(_inputContext);
  if (_inputMethod) XCloseIM(_inputMethod);
  XDestroyWindow(_display, _window);
}

void X11View::_openInputMethod() {
  // The input method turns keys into text for the layout, dead keys and compose sequences
  // included. Without one, text comes from the key symbols.
  if (!XSupportsLocale()) return;
  XSetLocaleModifiers("");
  _inputMethod = XOpenIM(_display, nullptr, nullptr, nullptr);
  if (!_inputMethod) return;
  _inputContext = XCreateIC(_inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                            XNClientWindow, _window, XNFocusWindow, _window, nullptr);
  if (!_inputContext) return;
  if (_focused) XSetICFocus(_inputContext);
  long filterMask = 0;
  if (!XGetICValues(_inputContext, XNFilterEvents, &filterMask, nullptr)) {
    XSelectInput(_display, _window, kEventMask | filterMask);
  }
}

void X11View::resize(int width, int height) {
  if (width == _width && height == _height) return;
  XResizeWindow(_display, _window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  _takeSize(width, height);
}

void X11View::_takeSize(int width, int height) {
  if (width == _width && height == _height) return;
  _width = width;
  _height = height;
  EngineEvent event{};
  event.type = ENGINE_EVENT_METRICS;
  _dispatch(event);
}

EngineViewMetrics X11View::metrics() const { return {_width / _scale, _height / _scale, _scale}; }

void X11View::setDpi(int dpi) {
  const double scale = dpi / 96.0;
  if (scale == _scale) return;
  _scale = scale;
  EngineEvent event{};
  event.type = ENGINE_EVENT_METRICS;
  _dispatch(event);
}

void X11View::present(Framebuffer& framebuffer) {
  _shown = &framebuffer;
  const std::vector<IRect> damage = framebuffer.takeDamage();
  if (!_exposed) {
    // Drawn into a window that was never shown, the pixels would be lost; and shown with no
    // background, the window would appear empty until its first exposure is answered.
    _holdAsBackground(framebuffer);
    return;
  }
  _presenter.present(framebuffer, damage);
}

uint32_t* X11View::frameMemory(int width, int height) {
  // Drawing into the image the server reads saves a second copy of every pixel and its memory.
  return _presenter.sharedPixels(width, height);
}

void X11View::_holdAsBackground(const Framebuffer& framebuffer) {
  const int width = framebuffer.width(), height = framebuffer.height();
  if (width == 0 || height == 0) return;
  if (!_background || _backgroundWidth != width || _backgroundHeight != height) {
    _dropBackground();
    _background = XCreatePixmap(_display, _window, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), static_cast<unsigned>(_depth));
    if (!_background) return;
    _backgroundWidth = width;
    _backgroundHeight = height;
  }
  // Through the window's own image: no second shared segment for a frame shown once.
  _presenter.presentTo(_background, framebuffer, {framebuffer.bounds()});
  XSetWindowBackgroundPixmap(_display, _window, _background);
  XFlush(_display);
}

void X11View::_dropBackground() {
  if (!_background) return;
  // The window goes back to no background: every later pixel comes from a frame.
  XSetWindowBackgroundPixmap(_display, _window, None);
  XFreePixmap(_display, _background);
  _background = None;
  _backgroundWidth = _backgroundHeight = 0;
}

bool X11View::setClipboardText(const std::string& text) { return _clipboard.setText(text); }

bool X11View::watchDescriptor(int fd, std::function<void()> onReadable) {
  if (!_loop) return false;
  _loop->addWatch(fd, std::move(onReadable));
  return true;
}

void X11View::unwatchDescriptor(int fd) {
  if (_loop) _loop->removeWatch(fd);
}

bool X11View::prefersDark() const { return _appearance.prefersDark(); }

std::string X11View::systemLocale() const { return posix::systemLocaleTag(); }

void X11View::writeOutput(int stream, const std::string& text) {
  const int fd = stream == 2 ? STDERR_FILENO : STDOUT_FILENO;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void X11View::_dispatch(EngineEvent& event) {
  if (_engine) _engine->dispatch(event);
}

bool X11View::handleEvent(XEvent& event) {
  if (event.xany.window != _window) return false;
  EngineEvent e{};
  switch (event.type) {
    case Expose:
      // On screen now: the first frame was painted as the background in the same step.
      if (!_exposed) {
        _exposed = true;
        _dropBackground();
      }
      // The server forgot what was there (the window was mapped or uncovered): show the whole
      // last frame once the burst of exposures is over.
      if (event.xexpose.count == 0 && _shown) _presenter.present(*_shown, {_shown->bounds()});
      break;
    case ConfigureNotify:
      _takeSize(event.xconfigure.width, event.xconfigure.height);
      break;
    case ButtonPress:
    case ButtonRelease:
      _onButton(event.xbutton, event.type == ButtonPress);
      break;
    case MotionNotify:
      e.type = ENGINE_EVENT_POINTER_MOVE;
      e.x = event.xmotion.x / _scale;
      e.y = event.xmotion.y / _scale;
      e.modifiers = modifiersForState(event.xmotion.state);
      _dispatch(e);
      break;
    case EnterNotify:
    case LeaveNotify:
      // Crossings caused by grabs (a window manager's move, a menu) are not the pointer moving.
      if (event.xcrossing.mode != NotifyNormal) break;
      e.type = event.type == EnterNotify ? ENGINE_EVENT_POINTER_ENTER : ENGINE_EVENT_POINTER_LEAVE;
      e.x = event.xcrossing.x / _scale;
      e.y = event.xcrossing.y / _scale;
      e.modifiers = modifiersForState(event.xcrossing.state);
      _dispatch(e);
      break;
    case FocusIn:
    case FocusOut:
      if (event.xfocus.detail == NotifyPointer || event.xfocus.mode == NotifyGrab ||
          event.xfocus.mode == NotifyUngrab) {
        break;
      }
      _focused = event.type == FocusIn;
      if (_inputContext) {
        if (event.type == FocusIn)
          XSetICFocus(_inputContext);
        else
          XUnsetICFocus(_inputContext);
      }
      if (event.type == FocusOut) _keysDown.clear();
      e.type = event.type == FocusIn ? ENGINE_EVENT_FOCUS_IN : ENGINE_EVENT_FOCUS_OUT;
      _dispatch(e);
      break;
    case KeyPress:
      // Opened at the first key: reading the locale's tables and compose sequences costs more
      // than drawing the first frame, and a window that is only looked at never needs them.
      if (!_inputMethodTried) {
        _inputMethodTried = true;
        _openInputMethod();
        // The loop offered this key to the input method before there was one.
        if (_inputContext && XFilterEvent(&event, None)) break;
      }
      _onKeyPress(event.xkey, false);
      break;
    case KeyRelease:
      _onKeyRelease(event.xkey);
      break;
    default:
      break;
  }
  return true;
}

void X11View::_onButton(const XButtonEvent& button, bool press) {
  EngineEvent e{};
  e.x = button.x / _scale;
  e.y = button.y / _scale;
  e.modifiers = modifiersForState(button.state);
  if (button.button >= 1 && button.button <= 3) {
    e.type = press ? ENGINE_EVENT_POINTER_DOWN : ENGINE_EVENT_POINTER_UP;
    e.button = button.button;  // X numbers them as the interface does: left, middle, right
    _dispatch(e);
    return;
  }
  // Buttons 4 to 7 are the wheel's notches: up, down, left, right. Only the press counts.
  if (!press || button.button > 7) return;
  e.type = ENGINE_EVENT_WHEEL;
  switch (button.button) {
    case 4:
      e.scrollY = -kWheelStep;
      break;
    case 5:
      e.scrollY = kWheelStep;
      break;
    case 6:
      e.scrollX = -kWheelStep;
      break;
    default:
      e.scrollX = kWheelStep;
      break;
  }
  _dispatch(e);
}

uint32_t X11View::_logicalKey(const XKeyEvent& key) const {
  // The unshifted symbol of the active layout group: Cyrillic letters on a Russian layout.
  const int group = XkbGroupForCoreState(key.state);
  const KeySym keysym = XkbKeycodeToKeysym(_display, static_cast<KeyCode>(key.keycode), group, 0);
  return logicalKeyForKeysym(keysym);
}

void X11View::_onKeyPress(XKeyEvent& key, bool knownRepeat) {
  EngineEvent e{};
  // With detectable repeat a held key sends presses only: a press of a key that is down is a
  // repeat.
  const bool repeat = knownRepeat || _keysDown.count(key.keycode) > 0;
  _keysDown.insert(key.keycode);
  e.type = repeat ? ENGINE_EVENT_KEY_REPEAT : ENGINE_EVENT_KEY_DOWN;
  e.key = _logicalKey(key);
  e.modifiers = modifiersForState(key.state);
  if (e.key != 0) _dispatch(e);
  _sendText(key, XLookupKeysym(&key, 0));
}

void X11View::_onKeyRelease(XKeyEvent& key) {
  if (!_detectableRepeat && XEventsQueued(_display, QueuedAfterReading) > 0) {
    // Without detectable repeat the server sends release and press with the same time for each
    // repeat; the pair is one repeat.
    XEvent next;
    XPeekEvent(_display, &next);
    if (next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time) {
      XNextEvent(_display, &next);
      _onKeyPress(next.xkey, true);
      return;
    }
  }
  _keysDown.erase(key.keycode);
  EngineEvent e{};
  e.type = ENGINE_EVENT_KEY_UP;
  e.key = _logicalKey(key);
  e.modifiers = modifiersForState(key.state);
  if (e.key != 0) _dispatch(e);
}

void X11View::_sendText(XKeyEvent& key, unsigned long keysym) {
  // Shortcuts are keys, not typing.
  if (key.state & (ControlMask | Mod1Mask | Mod4Mask)) return;
  std::string text;
  if (_inputContext) {
    char buffer[64];
    KeySym sym = NoSymbol;
    Status status = 0;
    const int length =
        Xutf8LookupString(_inputContext, &key, buffer, sizeof buffer - 1, &sym, &status);
    if ((status == XLookupChars || status == XLookupBoth) && length > 0) {
      text.assign(buffer, static_cast<size_t>(length));
    }
  } else {
    KeySym sym = NoSymbol;
    char ignored[8];
    XLookupString(&key, ignored, sizeof ignored, &sym, nullptr);
    if (const uint32_t c = codePointForKeysym(sym != NoSymbol ? sym : keysym)) appendUtf8(text, c);
  }
  // Control characters (Enter, Tab, Backspace, Escape, Delete) arrive as keys only.
  std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
  if (text.empty()) return;
  EngineEvent e{};
  e.type = ENGINE_EVENT_TEXT;
  e.text = text.c_str();
  e.modifiers = modifiersForState(key.state);
  _dispatch(e);
}

}  // namespace engine::x11
