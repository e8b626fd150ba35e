// A connection to an X display for the scope of a function, for the Xlib files of the
// end-to-end test (the X11 headers' macros clash with Qt and GoogleTest, so only those
// files include this). Xlib's default handler ends the process on any protocol error, such
// as a window that has gone already; a test wants to report that instead, so errors are
// recorded while the connection lives.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace nestwright::e2e {

class Connection {
  public:
    explicit Connection(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {
        last_error() = 0;
        m_previous = XSetErrorHandler(record_error);
    }
    ~Connection() {
        if (m_display) {
            XCloseDisplay(m_display);
        }
        XSetErrorHandler(m_previous);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* get() const { return m_display; }
    // The code of the last error the server reported, 0 for none.
    static int& last_error() {
        static int code = 0;
        return code;
    }

  private:
    static int record_error(Display*, XErrorEvent* error) {
        last_error() = error->error_code;
        return 0;
    }
    Display* m_display;
    XErrorHandler m_previous = nullptr;
};

} // namespace nestwright::e2e
