// Placing the program's windows on the screen.
#pragma once

class QWidget;

namespace nestwright {

// Centres the window on its screen by its outer size, title bar and borders included: the
// left edge at half the screen width minus half the outer width, the top edge likewise.
// Where the window manager frames a window only once it is shown (X11), the frame is not
// known yet before that; the window is then centred again as soon as its frame appears.
void centre_by_outer_size(QWidget& window);

} // namespace nestwright
