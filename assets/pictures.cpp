#include "pictures.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the resource's registration function where it is used, so it
// must stand outside every namespace (an anonymous one included) to find the global symbol.
static void register_asset_resources() {
    Q_INIT_RESOURCE(assets);
}

namespace nestwright {

void init_pictures() {
    register_asset_resources();
}

} // namespace nestwright
