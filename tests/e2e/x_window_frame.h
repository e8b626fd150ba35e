// Where a window manager has put a window, read from the X server as the window manager
// reports it.
#pragma once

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

// Whether a window manager that follows the EWMH conventions runs on `display`: it names
// its check window on the root window.
bool window_manager_running(const std::string& display);

} // namespace nestwright::e2e
