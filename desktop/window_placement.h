// Placing the program's windows on the screen.
#pragma once

class QWidget;

namespace nestwright {

// Centres the window on its screen by its outer size, title bar and borders included: the
// left edge at half the screen width minus half the outer width, the top edge likewise.
// Where the window manager frames a window only once it is shown (X11), the frame is not
// known yet before that; the window is then centred again as soon as its frame appears.
void centre_by_outer_size(QWidget& window);

// Centres a window about to be shown (a message box) on `owner`'s window, or with none on
// the screen, by both outer sizes: once it is shown and has its size, and again once the
// window manager has framed it. Qt's own placement guesses the frame it does not know yet
// and leaves such a window up to a title bar's height off the middle.
void centre_on_owner_when_shown(QWidget& window, const QWidget* owner);

} // namespace nestwright
