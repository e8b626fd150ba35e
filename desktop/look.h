// The look the window was laid out for: plain controls and an 8-point sans-serif.
#pragma once

#include <QFont>

namespace nestwright {

// "MS Sans Serif" where it exists, else a sans-serif of the same width class.
QFont sans_serif_font(qreal points);

// Sets the application's style and default font; the program and the tests call it alike.
void apply_editor_look();

} // namespace nestwright
