// A small clipboard manager for the tests: owns CLIPBOARD_MANAGER; asked to SAVE_TARGETS, it
// reads the UTF8_STRING of the CLIPBOARD from its owner, takes the CLIPBOARD over and answers;
// from then on it serves the saved text. Says "ready" once it owns the selection and
// "saved TEXT" after each save. Runs until it is stopped.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The last atom, incoming, names the property on this program's own window where the clipboard
// owner puts the converted text.
struct Atoms {
  Atom manager, clipboard, saveTargets, targets, utf8, incoming;
};

// Gets a timestamp from the server by appending zero bytes to the window's name: the text stays as
// it was, yet the server reports the change with its time. PropertyChangeMask must already be
// selected on the window, or XWindowEvent would wait forever.
Time ServerTime(Display* display, Window window) {
  XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(display, window, PropertyChangeMask, &event);
  return event.xproperty.time;
}

// Echoes the request's fields so the requestor can match the reply; property says where the data
// lies, or None for a refusal. Data must be written before this call, since the requestor may read
// it as soon as the event arrives.
void Answer(Display* display, const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

// Reads at most 64 atoms and gives an empty list when the property is absent or not of type ATOM.
// Xlib hands out format 32 items as longs, the width of Atom, so the cast also holds where long
// has 64 bits.
std::vector<Atom> AtomsIn(Display* display, Window window, Atom property) {
  std::vector<Atom> atoms;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    const Atom* list = reinterpret_cast<const Atom*>(data);
    atoms.assign(list, list + count);
    XFree(data);
  }
  return atoms;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const Atoms a{XInternAtom(display, "CLIPBOARD_MANAGER", False),
                XInternAtom(display, "CLIPBOARD", False),
                XInternAtom(display, "SAVE_TARGETS", False),
                XInternAtom(display, "TARGETS", False),
                XInternAtom(display, "UTF8_STRING", False),
                XInternAtom(display, "_TEST_INCOMING", False)};
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  XSetSelectionOwner(display, a.manager, window, ServerTime(display, window));
  // XSetSelectionOwner reports no refusal itself, so ownership is read back before "ready" is
  // printed.
  if (XGetSelectionOwner(display, a.manager) != window) return 1;
  std::printf("ready\n");
  std::fflush(stdout);

  std::string saved;
  // True from asking the clipboard's owner until its SelectionNotify arrives; saveRequest has
  // meaning only during that time.
  bool pending = false;
  XSelectionRequestEvent saveRequest{};
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionRequest) {
      const XSelectionRequestEvent& request = event.xselectionrequest;
      if (request.selection == a.manager && request.target == a.saveTargets && !pending) {
        // The requestor lists the targets it wants saved in the property its request names.
        const std::vector<Atom> wanted = AtomsIn(display, request.requestor, request.property);
        bool hasUtf8 = false;
        for (const Atom atom : wanted) hasUtf8 = hasUtf8 || atom == a.utf8;
        if (!hasUtf8) {
          std::printf("asked to save no UTF8_STRING\n");
          std::fflush(stdout);
          Answer(display, request, None);
          continue;
        }
        // Copied because the answer must wait for the text, and by then the event it refers to is
        // gone. The conversion's result arrives as a later event, so the loop goes on serving
        // requests meanwhile.
        saveRequest = request;
        pending = true;
        XConvertSelection(display, a.clipboard, a.utf8, a.incoming, window, request.time);
        XFlush(display);
      } else if (request.selection == a.clipboard && !saved.empty()) {
        // An older client may leave the property as None; by the ICCCM convention the target atom
        // then names it.
        const Atom property = request.property != None ? request.property : request.target;
        if (request.target == a.targets) {
          const Atom offered[] = {a.targets, a.utf8, XA_STRING};
          XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(offered), 3);
          Answer(display, request, property);
        } else if (request.target == a.utf8 || request.target == XA_STRING) {
          XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(saved.data()),
                          static_cast<int>(saved.size()));
          Answer(display, request, property);
        } else {
          Answer(display, request, None);
        }
      } else {
        // Also refuses clipboard requests before any text is saved, and a second SAVE_TARGETS
        // while one is pending.
        Answer(display, request, None);
      }
    } else if (event.type == SelectionNotify && pending &&
               event.xselection.selection == a.clipboard) {
      pending = false;
      bool ok = false;
      // None here means the owner could not deliver the text.
      if (event.xselection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so 1 << 16 allows 262144 bytes. Passing True deletes the
        // property once it has been read to its end.
        if (XGetWindowProperty(display, window, a.incoming, 0, 1 << 16, True, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data) {
          saved.assign(reinterpret_cast<char*>(data), count);
          XFree(data);
          ok = true;
        }
      }
      if (ok) {
        // Taken over only with the text in hand, because the former owner loses the selection at
        // this point.
        XSetSelectionOwner(display, a.clipboard, window, ServerTime(display, window));
        std::printf("saved %s\n", saved.c_str());
        std::fflush(stdout);
      }
      // Sent last, so a program that waits for this answer before exiting leaves a clipboard that
      // already has its new owner. On failure the requestor gets None and the clipboard's
      // ownership is left alone.
      Answer(display, saveRequest, ok ? saveRequest.property : None);
    }
  }
}
