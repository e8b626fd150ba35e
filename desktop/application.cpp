#include "desktop/application.h"

namespace nestwright {

std::unique_ptr<QApplication> make_editor_application(int& argc, char** argv) {
    static const char kNoSharedMemory[] = "QT_XCB_NO_MITSHM";
    const bool set_here = !qEnvironmentVariableIsSet(kNoSharedMemory);
    if (set_here) {
        qputenv(kNoSharedMemory, "1");
    }
    auto application = std::make_unique<QApplication>(argc, argv);
    // Read as the connection to the display was made: programs the editor starts (the game)
    // get the environment it was started with.
    if (set_here) {
        qunsetenv(kNoSharedMemory);
    }
    return application;
}

} // namespace nestwright
