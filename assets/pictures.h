// The editor's pictures: tiles, sprites, window icon and banner, as Qt resources.
#pragma once

namespace nestwright {

// Makes ":/pictures/wall", ":/pictures/lift", ":/pictures/icon", ":/pictures/banner" and the
// other pictures loadable. They are linked in from a static library, whose resources Qt
// only registers when asked, so call this once before loading the first picture.
void init_pictures();

} // namespace nestwright
