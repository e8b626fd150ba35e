// Closing a window from outside its program, as the close box of a window manager does.
#pragma once

#include <string>

namespace nestwright::e2e {

// Sends the top-level `window` on X display `display` (such as ":3") the WM_DELETE_WINDOW
// message that a window manager sends when the user clicks the window's close box. Returns an
// empty text when the message went out, otherwise why it could not be sent.
std::string request_window_close(const std::string& display, unsigned long window);

} // namespace nestwright::e2e
