// The application object of the editor's programs, made the way their windows reach a real
// display best.
#pragma once

#include <QApplication>
#include <memory>

namespace nestwright {

// Makes the QApplication; `argc` and `argv` must outlive it. On X11 Qt hands a window's
// pixels to the X server through shared memory (MIT-SHM) and, before it paints again where
// it painted a moment ago, waits for the server to have read them: a round trip on every
// pointer move of a drag, which mostly repaints the one cell it painted before (100 us on
// the benchmark's X server, docs/performance.md). The editor's repaints are small or rare
// (a cell, a sprite, a refresh of the 648 KB canvas), so its pixels go in the requests
// themselves, which nothing waits for; a full refresh costs some 0.2 ms more. A user's own
// QT_XCB_NO_MITSHM is left as it is; other platforms ignore the setting.
std::unique_ptr<QApplication> make_editor_application(int& argc, char** argv);

} // namespace nestwright
