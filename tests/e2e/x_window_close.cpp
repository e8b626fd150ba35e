// Kept in a file of its own: the X11 headers define macros (None, Bool, Status, ...) that clash
// with Qt and GoogleTest.
#include "tests/e2e/x_window_close.h"

#include "tests/e2e/x_connection.h"

namespace nestwright::e2e {

std::string request_window_close(const std::string& display, unsigned long window) {
    const Connection x(display);
    Display* connection = x.get();
    if (!connection) {
        return "cannot connect to X display " + display;
    }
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
    const int error = Connection::last_error();
    if (!sent || error != 0) {
        return "the X server refused WM_DELETE_WINDOW for window " + std::to_string(window) +
               " (X error " + std::to_string(error) + ")";
    }
    return {};
}

} // namespace nestwright::e2e
