// GoogleTest first: X11's headers define macros (None, Bool) that its own would trip over.
#include <gtest/gtest.h>

#include "engine/src/x11/x11_clipboard.h"

#include <X11/Xatom.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace engine::x11 {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

// A copy asks the server for a timestamp and waits for its answer, a PropertyNotify on the
// clipboard's window. Here that window listens for nothing, so the answer never comes: the copy
// must give up, take the clipboard all the same, and serve it to another program.
TEST(X11ClipboardTest, ACopyWhoseTimestampNeverComesStillEndsAndServesTheText) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) GTEST_SKIP() << "no X display";
  Display* reader = XOpenDisplay(nullptr);
  ASSERT_TRUE(reader);
  auto clipboard = std::make_unique<Clipboard>(display);
  XSelectInput(display, clipboard->window(), NoEventMask);

  // On a thread of its own, so that a copy that waits for ever shows as a failure, not a hang.
  std::promise<bool> copied;
  std::future<bool> outcome = copied.get_future();
  const auto start = steady_clock::now();
  std::thread copy([&] { copied.set_value(clipboard->setText("#3A7BD5")); });
  if (outcome.wait_for(seconds(10)) != std::future_status::ready) {
    // The thread still holds the connection: both are left to the process's end.
    copy.detach();
    static_cast<void>(clipboard.release());
    FAIL() << "the copy is still waiting for the server's answer";
  }
  copy.join();
  // It did wait, so the answer had indeed not come, and it took the clipboard all the same.
  EXPECT_GE(steady_clock::now() - start, milliseconds(900));
  EXPECT_TRUE(outcome.get());

  // Another program asks for the text; the owner serves it as its loop would.
  const Atom clipboardAtom = XInternAtom(reader, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(reader, "UTF8_STRING", False);
  const Atom property = XInternAtom(reader, "_TEST_PASTE", False);
  const Window requestor =
      XCreateSimpleWindow(reader, DefaultRootWindow(reader), 0, 0, 1, 1, 0, 0, 0);
  XConvertSelection(reader, clipboardAtom, utf8, property, requestor, CurrentTime);
  XFlush(reader);
  std::string pasted;
  bool answered = false;
  const auto deadline = steady_clock::now() + seconds(10);
  while (!answered && steady_clock::now() < deadline) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      clipboard->handleEvent(event);
    }
    XEvent event;
    if (XCheckTypedWindowEvent(reader, requestor, SelectionNotify, &event)) {
      answered = true;
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (event.xselection.property != None &&
          XGetWindowProperty(reader, requestor, property, 0, 1024, True, AnyPropertyType, &type,
                             &format, &count, &after, &data) == Success &&
          data) {
        pasted.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
      }
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_TRUE(answered);
  EXPECT_EQ(pasted, "#3A7BD5");

  clipboard.reset();
  XDestroyWindow(reader, requestor);
  XCloseDisplay(reader);
  XCloseDisplay(display);
}

}  // namespace
}  // namespace engine::x11
