// The look the window was laid out for: plain controls and an 8-point sans-serif.
#pragma once

#include <QFont>

class QWidget;

namespace nestwright {

// "MS Sans Serif" where it exists, else a sans-serif of the same width class. Every property
// of the font is its own (plain weight and style for the rest), so that none is taken from
// the application's font.
QFont sans_serif_font(qreal points);

// The font the windows of fixed layout are laid out for: the application's default font.
QFont editor_font();

// Gives a window of fixed layout the editor's font as its own, for its controls to inherit.
// The application's font is not enough: a desktop theme (a platform theme such as qt6ct) sets
// its own as the application's font once the event loop runs, and again whenever the user
// changes it, and with it captions would be cut and text would leave its fields.
void keep_editor_font(QWidget& window);

// Sets the application's style and default font; the program and the tests call it alike.
void apply_editor_look();

} // namespace nestwright
