#pragma once

#include <X11/Xlib.h>

#include <string>

namespace engine::x11 {

// The CLIPBOARD selection, owned while the program has put text on it and served to other
// programs as TARGETS, UTF8_STRING and STRING. X keeps no copy: the text lives here, so it is
// there for others only while the program runs, unless a clipboard manager runs: it is handed
// the text at the end.
class Clipboard {
 public:
  explicit Clipboard(Display* display);
  // Hands the text to a clipboard manager, if there is one and we own the selection.
  ~Clipboard();
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  // False when another client kept the selection.
  bool setText(const std::string& utf8);
  // Whether this program owns the selection, and the text it serves.
  bool owned() const { return _owned; }
  const std::string& text() const { return _text; }
  // The window of ours that owns the selection and receives its requests.
  Window window() const { return _owner; }

  // Serves requests for the selection and notices its loss; true for events that were its own.
  bool handleEvent(const XEvent& event);

 private:
  void _serve(const XSelectionRequestEvent& request);
  // Asks the owner of CLIPBOARD_MANAGER to save our text (SAVE_TARGETS), serving its requests
  // until it answers or a short time has passed.
  void _handOverToManager();
  Time _serverTime();

  Display* _display;
  Window _owner;
  Atom _clipboard, _targets, _utf8, _timestampProbe;
  std::string _text;
  Time _ownedSince = CurrentTime;
  bool _owned = false;
};

// The text as ISO 8859-1 for the STRING target; characters outside it become '?'. Malformed
// UTF-8 bytes count as one character each.
std::string latin1FromUtf8(const std::string& utf8);

}  // namespace engine::x11
