// Controls inside frames, and the first-run dialog, are laid out in twips: 15 to a pixel.
#pragma once

#include <QRect>
#include <cmath>

namespace nestwright {

inline int twips(int value) {
    return static_cast<int>(std::lround(value / 15.0));
}

inline QRect twips_rect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

} // namespace nestwright
