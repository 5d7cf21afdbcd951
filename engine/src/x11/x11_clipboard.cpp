#include "engine/src/x11/x11_clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>

namespace engine::x11 {

namespace {

// How long the program waits at exit for a clipboard manager to take its text.
constexpr int kHandOverMs = 1000;
// How long a copy waits for the server's timestamp.
constexpr int kTimestampMs = 1000;

// Sleeps until the connection has input or the deadline passes; false once it has passed.
bool waitForInput(Display* display, std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
  if (left <= 0) return false;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  poll(&connection, 1, static_cast<int>(left));
  return true;
}

Bool isForWindow(Display*, XEvent* event, XPointer window) {
  return event->xany.window == *reinterpret_cast<Window*>(window);
}

}  // namespace

std::string latin1FromUtf8(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    bool valid = length > 0 && i + length <= utf8.size();
    uint32_t c = length == 1   ? lead
                 : length == 2 ? lead & 0x1F
                 : length == 3 ? lead & 0x0F
                               : lead & 0x07;
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back('?');
      ++i;
      continue;
    }
    out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    i += length;
  }
  return out;
}

Clipboard::Clipboard(Display* display)
    : _display(display),
      // An unmapped window of our own: selection requests come to it whatever becomes of the
      // view.
      _owner(XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0)),
      _clipboard(XInternAtom(display, "CLIPBOARD", False)),
      _targets(XInternAtom(display, "TARGETS", False)),
      _utf8(XInternAtom(display, "UTF8_STRING", False)),
      _timestampProbe(XInternAtom(display, "_OSTREL_TIMESTAMP", False)) {
  XSelectInput(_display, _owner, PropertyChangeMask);
}

Clipboard::~Clipboard() {
  _handOverToManager();
  XDestroyWindow(_display, _owner);
}

void Clipboard::_handOverToManager() {
  if (!_owned || XGetSelectionOwner(_display, _clipboard) != _owner) return;
  const Atom manager = XInternAtom(_display, "CLIPBOARD_MANAGER", False);
  if (XGetSelectionOwner(_display, manager) == None) return;
  // The targets to save, in a property of ours that the manager reads.
  const Atom property = XInternAtom(_display, "_OSTREL_SAVE_TARGETS", False);
  const Atom saved[] = {_utf8, XA_STRING};
  XChangeProperty(_display, _owner, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(saved), 2);
  XConvertSelection(_display, manager, XInternAtom(_display, "SAVE_TARGETS", False), property,
                    _owner, _serverTime());
  XFlush(_display);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandOverMs);
  for (;;) {
    XEvent event;
    Window window = _owner;
    while (XCheckIfEvent(_display, &event, isForWindow, reinterpret_cast<XPointer>(&window))) {
      // Its answer: saved or refused, either way the manager is done with us.
      if (event.type == SelectionNotify && event.xselection.selection == manager) return;
      handleEvent(event);
    }
    if (!waitForInput(_display, deadline)) return;
  }
}

Time Clipboard::_serverTime() {
  // ICCCM wants a real timestamp for ownership; a property change on our own window yields one
  // without waiting for user input.
  XChangeProperty(_display, _owner, _timestampProbe, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XFlush(_display);
  // The answer normally comes at once; a copy must not wait for it for ever. Without it the
  // ownership is taken with the current time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimestampMs);
  XEvent event;
  while (!XCheckWindowEvent(_display, _owner, PropertyChangeMask, &event)) {
    if (!waitForInput(_display, deadline)) return CurrentTime;
  }
  return event.xproperty.time;
}

bool Clipboard::setText(const std::string& utf8) {
  _text = utf8;
  _ownedSince = _serverTime();
  XSetSelectionOwner(_display, _clipboard, _owner, _ownedSince);
  _owned = XGetSelectionOwner(_display, _clipboard) == _owner;
  if (!_owned) _text.clear();
  XFlush(_display);
  return _owned;
}

bool Clipboard::handleEvent(const XEvent& event) {
  if (event.xany.window != _owner) return false;
  if (event.type == SelectionRequest) _serve(event.xselectionrequest);
  if (event.type == SelectionClear && event.xselectionclear.selection == _clipboard) {
    _owned = false;
    _text.clear();
  }
  return true;
}

void Clipboard::_serve(const XSelectionRequestEvent& request) {
  // Obsolete clients name no property; the target then serves as one.
  const Atom property = request.property != None ? request.property : request.target;
  bool served = false;
  if (request.selection == _clipboard && _owned &&
      (request.time == CurrentTime || request.time >= _ownedSince)) {
    // Larger texts would need the incremental protocol; a colour value never comes near this.
    const auto limit = static_cast<size_t>(XMaxRequestSize(_display)) * 4 - 64;
    if (request.target == _targets) {
      const Atom offered[] = {_targets, _utf8, XA_STRING};
      XChangeProperty(_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 3);
      served = true;
    } else if ((request.target == _utf8 || request.target == XA_STRING) && _text.size() < limit) {
      const std::string data = request.target == _utf8 ? _text : latin1FromUtf8(_text);
      XChangeProperty(_display, request.requestor, property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<int>(data.size()));
      served = true;
    }
  }
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = _display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = served ? property : None;
  reply.xselection.time = request.time;
  XSendEvent(_display, request.requestor, False, NoEventMask, &reply);
  XFlush(_display);
}

}  // namespace engine::x11
