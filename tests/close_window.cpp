// Asks a top-level window to close, the way a window manager's close box does:
// close_window TITLE SECONDS [destroy|wait]. Waits for a mapped window of that title (looking again
// at each window mapped or renamed on the screen), sends it WM_DELETE_WINDOW, and fails when none
// shows up in time. With destroy, it destroys the window on the server instead, as another client
// may, while its owner stays connected; with wait, it only waits for the window.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <poll.h>

namespace {

Window FindMapped(Display* display, const char* title)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes {};
        if (XFetchName(display, children[i], &name) && name && std::strcmp(name, title) == 0
            && XGetWindowAttributes(display, children[i], &attributes)
            && attributes.map_state == IsViewable)
            found = children[i];
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    const bool destroy = argc == 4 && std::strcmp(argv[3], "destroy") == 0;
    const bool wait = argc == 4 && std::strcmp(argv[3], "wait") == 0;
    if (argc != 3 && !destroy && !wait) {
        std::fprintf(stderr, "usage: %s TITLE SECONDS [destroy|wait]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display %s\n", XDisplayName(nullptr));
        return 1;
    }
    // Selected before the first look, so no map between the look and the wait is missed.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const int limit = std::atoi(argv[2]) * 1000;
    Window window = FindMapped(display, argv[1]);
    pollfd connection {ConnectionNumber(display), POLLIN, 0};
    while (!window && (XPending(display) > 0 || poll(&connection, 1, limit) > 0)) {
        XEvent seen;
        XNextEvent(display, &seen);
        if (seen.type == MapNotify)
            window = FindMapped(display, argv[1]);
    }
    if (!window) {
        std::fprintf(stderr, "no window titled %s\n", argv[1]);
        return 1;
    }
    if (wait) {
        XCloseDisplay(display);
        return 0;
    }
    if (destroy) {
        XDestroyWindow(display, window);
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    XEvent event {};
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
