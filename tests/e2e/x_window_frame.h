// Where a window manager has put a window, read from the X server as the window manager
// reports it.
#pragma once

#include <memory>
#include <string>

namespace nestwright::e2e {

struct WindowFrame {
    std::string error; // why nothing could be read; empty when the rest holds
    // The client area, on the screen.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The frame around it, from _NET_FRAME_EXTENTS; all 0 while the window manager has
    // reported none.
    bool extents_reported = false;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The client area and frame extents of the top-level `window` on X display `display`.
WindowFrame window_frame(const std::string& display, unsigned long window);

// Asks the window manager on a display, as a program about to show a window may ask, what
// frame it would give a window (_NET_REQUEST_FRAME_EXTENTS, for a window of the probe's own
// that is never shown). A window manager answers from its event loop, so an answer shows it
// has finished starting and handles what programs ask of it from then on. Naming its check
// window on the root window (_NET_SUPPORTING_WM_CHECK) shows less: openbox 3.6 does that
// before it manages the windows already there, and a window a program maps in between can
// stay unmanaged, never shown, until some later event wakes openbox.
class WindowManagerProbe {
  public:
    explicit WindowManagerProbe(const std::string& display);
    ~WindowManagerProbe();
    WindowManagerProbe(const WindowManagerProbe&) = delete;
    WindowManagerProbe& operator=(const WindowManagerProbe&) = delete;

    // Whether the window manager has answered yet; asks once more when it has not, as the
    // question asked before may be one that openbox read while starting and left unhandled.
    bool answered();

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace nestwright::e2e
