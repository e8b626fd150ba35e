// Kept in a file of its own: the X11 headers define macros (None, Bool, Status, ...) that clash
// with Qt and GoogleTest.
#include "x_window_close.h"

#include <X11/Xlib.h>

namespace nestwright::e2e {

namespace {
// Xlib's default handler ends the process on any protocol error, such as a window that has
// gone already; a test wants to report that instead.
int g_last_error = 0;
int record_error(Display*, XErrorEvent* error) {
    g_last_error = error->error_code;
    return 0;
}
} // namespace

std::string request_window_close(const std::string& display, unsigned long window) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) {
        return "cannot connect to X display " + display;
    }
    g_last_error = 0;
    XErrorHandler previous = XSetErrorHandler(record_error);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] =
        static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(connection, window, False, NoEventMask, &message);
    XSync(connection, False);
    XCloseDisplay(connection);
    XSetErrorHandler(previous);
    if (!sent || g_last_error != 0) {
        return "the X server refused WM_DELETE_WINDOW for window " + std::to_string(window) +
               " (X error " + std::to_string(g_last_error) + ")";
    }
    return {};
}

} // namespace nestwright::e2e
