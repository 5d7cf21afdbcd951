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
    : display_(display),
      // An unmapped window of our own: selection requests come to it whatever becomes of the
      // view.
      owner_(XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0)),
      clipboard_(XInternAtom(display, "CLIPBOARD", False)),
      targets_(XInternAtom(display, "TARGETS", False)),
      utf8_(XInternAtom(display, "UTF8_STRING", False)),
      timestampProbe_(XInternAtom(display, "_OSTREL_TIMESTAMP", False)) {
  XSelectInput(display_, owner_, PropertyChangeMask);
}

Clipboard::~Clipboard() {
  handOverToManager();
  XDestroyWindow(display_, owner_);
}

void Clipboard::handOverToManager() {
  if (!owned_ || XGetSelectionOwner(display_, clipboard_) != owner_) return;
  const Atom manager = XInternAtom(display_, "CLIPBOARD_MANAGER", False);
  if (XGetSelectionOwner(display_, manager) == None) return;
  // The targets to save, in a property of ours that the manager reads.
  const Atom property = XInternAtom(display_, "_OSTREL_SAVE_TARGETS", False);
  const Atom saved[] = {utf8_, XA_STRING};
  XChangeProperty(display_, owner_, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(saved), 2);
  XConvertSelection(display_, manager, XInternAtom(display_, "SAVE_TARGETS", False), property,
                    owner_, serverTime());
  XFlush(display_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandOverMs);
  for (;;) {
    XEvent event;
    Window window = owner_;
    while (XCheckIfEvent(display_, &event, isForWindow, reinterpret_cast<XPointer>(&window))) {
      // Its answer: saved or refused, either way the manager is done with us.
      if (event.type == SelectionNotify && event.xselection.selection == manager) return;
      handleEvent(event);
    }
    if (!waitForInput(display_, deadline)) return;
  }
}

Time Clipboard::serverTime() {
  // ICCCM wants a real timestamp for ownership; a property change on our own window yields one
  // without waiting for user input.
  XChangeProperty(display_, owner_, timestampProbe_, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XFlush(display_);
  // The answer normally comes at once; a copy must not wait for it for ever. Without it the
  // ownership is taken with the current time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimestampMs);
  XEvent event;
  while (!XCheckWindowEvent(display_, owner_, PropertyChangeMask, &event)) {
    if (!waitForInput(display_, deadline)) return CurrentTime;
  }
  return event.xproperty.time;
}

bool Clipboard::setText(const std::string& utf8) {
  text_ = utf8;
  ownedSince_ = serverTime();
  XSetSelectionOwner(display_, clipboard_, owner_, ownedSince_);
  owned_ = XGetSelectionOwner(display_, clipboard_) == owner_;
  if (!owned_) text_.clear();
  XFlush(display_);
  return owned_;
}

bool Clipboard::handleEvent(const XEvent& event) {
  if (event.xany.window != owner_) return false;
  if (event.type == SelectionRequest) serve(event.xselectionrequest);
  if (event.type == SelectionClear && event.xselectionclear.selection == clipboard_) {
    owned_ = false;
    text_.clear();
  }
  return true;
}

void Clipboard::serve(const XSelectionRequestEvent& request) {
  // Obsolete clients name no property; the target then serves as one.
  const Atom property = request.property != None ? request.property : request.target;
  bool served = false;
  if (request.selection == clipboard_ && owned_ &&
      (request.time == CurrentTime || request.time >= ownedSince_)) {
    // Larger texts would need the incremental protocol; a colour value never comes near this.
    const auto limit = static_cast<size_t>(XMaxRequestSize(display_)) * 4 - 64;
    if (request.target == targets_) {
      const Atom offered[] = {targets_, utf8_, XA_STRING};
      XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 3);
      served = true;
    } else if ((request.target == utf8_ || request.target == XA_STRING) && text_.size() < limit) {
      const std::string data = request.target == utf8_ ? text_ : latin1FromUtf8(text_);
      XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<int>(data.size()));
      served = true;
    }
  }
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display_;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = served ? property : None;
  reply.xselection.time = request.time;
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
  XFlush(display_);
}

}  // namespace engine::x11
