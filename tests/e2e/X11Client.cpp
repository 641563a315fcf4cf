/*
 * Drives another program's window over one Xlib connection: lookup by title, faked mouse and key
 * input, a close request, single-pixel reads. Window operations look their target up again through
 * FindWindow, which leaves its id in the shared State for the Xlib calls that follow. Faked input,
 * mapping and unmapping end in XSync, so the server has processed them before the method returns.
 * Without a display the operations give false or -1.
 */
#include "tests/e2e/X11Client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>

namespace {
// A window may go away between finding and using it (SDL recreates its window
// when it picks a renderer); Xlib's default handler would end the test.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }
}  // namespace

struct X11Client::State {
  Display* display = nullptr;
  Window window = 0;
};

X11Client::X11Client(const std::string& display) : state_(std::make_unique<State>()) {
  // The handler is process-wide; with it in place, a failed request shows only in the return value
  // of the call that made it.
  XSetErrorHandler(IgnoreErrors);
  state_->display = XOpenDisplay(display.c_str());
  if (!state_->display) return;
  // Told of every new top-level window, so waiting for one needs no polling.
  XSelectInput(state_->display, DefaultRootWindow(state_->display), SubstructureNotifyMask);
  // Xlib buffers requests, so the event selection is sent now instead of with some later call.
  XFlush(state_->display);
}

X11Client::~X11Client() {
  if (state_->display) XCloseDisplay(state_->display);
}

bool X11Client::Connected() const { return state_->display != nullptr; }

bool X11Client::WaitUntil(std::chrono::milliseconds span, const std::function<bool()>& done,
                          std::chrono::milliseconds recheck) {
  Display* d = state_->display;
  if (!d) return false;
  const auto until = std::chrono::steady_clock::now() + span;
  while (!done()) {
    // An event serves only as a wake-up and its content is dropped. Left unread on the socket, it
    // would make poll return at once every time.
    while (XPending(d)) {
      XEvent event;
      XNextEvent(d, &event);
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // Checked after `done`, so even a zero span asks it once.
    if (left.count() <= 0) return false;
    // Sleeps for the shorter of the two limits: with 60000 ms left and a recheck of 100, at most
    // 100 ms.
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(std::min(left, recheck).count()));
  }
  return true;
}

bool X11Client::FindWindow(const std::string& title) {
  Display* d = state_->display;
  if (!d) return false;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // Cleared first, so a failed search leaves no earlier window's id behind.
  state_->window = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return false;
  // Only direct children of the root are searched, bottom of the stack first; of two equal titles
  // the lower window wins.
  for (unsigned i = 0; i < count && !state_->window; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      if (title == name) state_->window = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return state_->window != 0;
}

bool X11Client::CloseWindow(const std::string& title) {
  Display* d = state_->display;
  if (!d || !FindWindow(title)) return false;
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = state_->window;
  close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window. The result
  // tells that it was sent, not that the window closed.
  const bool sent = XSendEvent(d, state_->window, False, NoEventMask, &close) != 0;
  XFlush(d);
  return sent;
}

bool X11Client::ReachableByTest(const std::string& title) {
  Display* d = state_->display;
  int event = 0, error = 0, major = 0, minor = 0;
  return d && FindWindow(title) && XTestQueryExtension(d, &event, &error, &major, &minor);
}

bool X11Client::Press(const std::string& title, int x, int y, int dx, int dy, int steps) {
  if (!ReachableByTest(title)) return false;
  Display* d = state_->display;
  int rootX = 0, rootY = 0;
  Window child = 0;
  // Faked motion takes root coordinates, so the window's own are translated first.
  if (!XTranslateCoordinates(d, state_->window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child)) return false;
  // The pointer moves there first (the game sees it enter and move), then the press and release.
  XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
  XSync(d, False);
  XTestFakeButtonEvent(d, Button1, True, CurrentTime);
  // Multiplying before dividing lands the last step exactly: dx 7 in 5 steps gives 1, 2, 4, 5, 7.
  // Zero steps, as in a click, skip the loop and its division.
  for (int step = 1; step <= steps; ++step)
    XTestFakeMotionEvent(d, DefaultScreen(d), rootX + dx * step / steps, rootY + dy * step / steps, CurrentTime);
  XTestFakeButtonEvent(d, Button1, False, CurrentTime);
  XSync(d, False);
  return true;
}

bool X11Client::Click(const std::string& title, int x, int y) { return Press(title, x, y, 0, 0, 0); }

bool X11Client::Drag(const std::string& title, int x, int y, int dx, int dy) { return Press(title, x, y, dx, dy, 5); }

bool X11Client::Hide(const std::string& title) {
  Display* d = state_->display;
  if (!d || !FindWindow(title)) return false;
  XUnmapWindow(d, state_->window);
  XSync(d, False);
  return true;
}

bool X11Client::Escape(const std::string& title) {
  if (!ReachableByTest(title)) return false;
  Display* d = state_->display;
  // The key goes to the window with the focus: give it the focus first.
  XSetInputFocus(d, state_->window, RevertToParent, CurrentTime);
  // Faked keys are sent as keycodes, which depend on the server's keyboard map.
  const KeyCode code = XKeysymToKeycode(d, XK_Escape);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XSync(d, False);
  return true;
}

bool X11Client::Show(const std::string& title) {
  Display* d = state_->display;
  if (!d || !FindWindow(title)) return false;
  XMapWindow(d, state_->window);
  XSync(d, False);
  return true;
}

long X11Client::Pixel(const std::string& title, int x, int y) {
  Display* d = state_->display;
  if (!d || !FindWindow(title)) return -1;
  // A point outside the window, or an unmapped window, is an X error; IgnoreErrors swallows it and
  // the null image becomes -1.
  XImage* image = XGetImage(d, state_->window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return -1;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Keeping the low 24 bits drops any alpha, 0xFF336699 becoming 0x336699, and keeps colours
  // distinct from -1.
  return static_cast<long>(pixel & 0xFFFFFF);
}
