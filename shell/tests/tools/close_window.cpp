// Asks the window titled argv[1] to close (WM_DELETE_WINDOW), as a window
// manager does when the user clicks the close button. Exit 1: no such window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <iostream>
#include <string>

namespace {

// The first viewable window with that title: toolkits keep unmapped helper
// windows (a client leader) under the same name.
Window find_by_title(Display* display, Window root, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, root, &name) && name) {
    const bool match = title == name;
    XFree(name);
    XWindowAttributes attributes{};
    if (match && XGetWindowAttributes(display, root, &attributes) &&
        attributes.map_state == IsViewable) {
      return root;
    }
  }
  Window parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = find_by_title(display, children[i], title);
  if (children) XFree(children);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: wyrmhold-close-window <title>\n";
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::cerr << "cannot open display\n";
    return 2;
  }
  const Window window = find_by_title(display, DefaultRootWindow(display), argv[1]);
  if (!window) {
    XCloseDisplay(display);
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  return 0;
}
