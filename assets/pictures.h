// The editor's pictures: tiles, sprites, window icon and banner, as Qt resources.
#pragma once

#include <QImage>
#include <QString>

namespace nestwright {

// Makes ":/pictures/wall", ":/pictures/lift", ":/pictures/icon", ":/pictures/banner" and the
// other pictures loadable. They are linked in from a static library, whose resources Qt
// only registers when asked, so call this once before loading the first picture.
void init_pictures();

// One of the pictures by its name ("wall", "lift", "icon", "banner", ...), decoded here
// rather than by Qt's image plugins: finding and loading those is most of the cost of a
// picture at start-up. Icons come with their transparency mask as alpha. A null image for
// a name that is not among the pictures.
QImage load_picture(const QString& name);

// Decodes the uncompressed Windows bitmaps these pictures are (1, 4, 8 or 24 bits a
// pixel) and icons of one such image with its mask; null for anything else.
QImage decode_bmp(const QByteArray& bytes);
QImage decode_ico(const QByteArray& bytes);

} // namespace nestwright
