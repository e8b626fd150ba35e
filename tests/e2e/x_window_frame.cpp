// Kept out of e2e_test.cpp, as x_window_close.cpp is: the X11 headers' macros clash with Qt
// and GoogleTest.
#include "tests/e2e/x_window_frame.h"

#include "tests/e2e/x_connection.h"

#include <X11/Xatom.h>

namespace nestwright::e2e {

namespace {

// The 32-bit items of a property of `window`, at most `count`; fewer when it has fewer.
int read_longs(Display* display, Window window, const char* property, Atom type, long* out,
               int count) {
    Atom actual_type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display, property, False);
    // The length counts 32-bit units, so `count` asks for that many items; False leaves the
    // property in place.
    if (XGetWindowProperty(display, window, name, 0, count, False, type, &actual_type, &format,
                           &items, &after, &data) != Success) {
        return 0;
    }
    int read = 0;
    // A window without the property still yields Success, but with type None and no items, so a
    // missing property ends as 0 read.
    if (data && actual_type == type && format == 32) {
        const auto* values = reinterpret_cast<const long*>(data); // 32-bit items come as long
        for (; read < count && read < static_cast<int>(items); ++read) {
            out[read] = values[read];
        }
    }
    if (data) {
        XFree(data);
    }
    return read;
}

} // namespace

WindowFrame window_frame(const std::string& display, unsigned long window) {
    WindowFrame frame;
    const Connection connection(display);
    Display* x = connection.get();
    if (!x) {
        frame.error = "cannot connect to X display " + display;
        return frame;
    }
    XWindowAttributes attributes{};
    Window child = 0;
    // The attributes come first, as they supply the root to translate into. Translating the
    // window's own corner 0, 0 gives screen coordinates even when a window manager has put it
    // inside a frame, where attributes.x and y would count from that frame. Both calls wait for a
    // reply, so their errors are recorded before the check.
    if (!XGetWindowAttributes(x, window, &attributes) ||
        !XTranslateCoordinates(x, window, attributes.root, 0, 0, &frame.x, &frame.y, &child) ||
        Connection::last_error() != 0) {
        frame.error = "cannot read window " + std::to_string(window) + " (X error " +
                      std::to_string(Connection::last_error()) + ")";
        return frame;
    }
    frame.width = attributes.width;
    frame.height = attributes.height;
    long extents[4] = {}; // left, right, top, bottom
    // All four or nothing: a shorter property leaves the extents unreported. Values 1, 2, 20, 5
    // give left 1, right 2, top 20, bottom 5.
    if (read_longs(x, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, extents, 4) == 4) {
        frame.extents_reported = true;
        frame.left = static_cast<int>(extents[0]);
        frame.right = static_cast<int>(extents[1]);
        frame.top = static_cast<int>(extents[2]);
        frame.bottom = static_cast<int>(extents[3]);
    }
    return frame;
}

// The connection holds the process-wide error handler while the probe lives, so a Connection made
// meanwhile has to end first, or the handlers are put back out of order.
struct WindowManagerProbe::State {
    explicit State(const std::string& display) : connection(display) {}
    Connection connection;
    Window window = 0; // never mapped; ends with the connection
};

WindowManagerProbe::WindowManagerProbe(const std::string& display)
    : m_state(std::make_unique<State>(display)) {
    Display* x = m_state->connection.get();
    if (x) {
        m_state->window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    }
}

// Defined here because unique_ptr needs the complete State to delete it.
WindowManagerProbe::~WindowManagerProbe() = default;

// Does not wait: the answer to a request sent here is seen by a later call, so a caller has to
// call again.
bool WindowManagerProbe::answered() {
    Display* x = m_state->connection.get();
    const Window window = m_state->window;
    if (!x || !window) {
        return false;
    }
    long extents[4] = {};
    if (read_longs(x, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, extents, 4) == 4) {
        return true;
    }
    // Lost while no window manager runs yet: only one that redirects the root's children
    // takes it.
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    // Sends the buffered request now rather than with the next call's traffic.
    XFlush(x);
    return false;
}

} // namespace nestwright::e2e
