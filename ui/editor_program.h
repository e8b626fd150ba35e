// The editor program from its start to its end, shared by the program itself and by the
// start-up benchmark, so that the benchmark times the start-up the user gets.
#pragma once

#include <functional>

namespace nestwright {

class Startup;

// Makes the application with the editor's look, opens the main window (or the first-run
// dialog) as every start does, then runs the event loop until the last window closes.
// `when_open`, if given, runs once the window has been opened, before the event loop.
int run_editor(int& argc, char** argv, const std::function<void(Startup&)>& when_open = {});

} // namespace nestwright
