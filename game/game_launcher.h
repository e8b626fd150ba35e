// Starts the game on the test file, as "hatchrun.exe temp.txt 1" in the game folder.
#pragma once

#include "desktop/host.h"

#include <filesystem>
#include <functional>

namespace nestwright {

inline const QString kGameProgramName = QStringLiteral("hatchrun.exe");

struct GameLaunch {
    bool started = false;
    QString program; // the full path of the game that was, or was to be, started, to show
    QString error;   // why it did not start
};

// Told when the game ends with an error soon after its start: the game's full path and how
// it ended.
using GameFailureHandler = std::function<void(const QString& program, const EarlyEnd& end)>;

// The game is started by its full path, never through a shell or the PATH, with the test
// file and level 1 as its arguments and the game folder as its working folder, both named by
// the game folder's own name, which no text need spell. Elsewhere than on Windows, a Windows
// program is handed to wine when wine is installed.
GameLaunch start_game(Host& host, const std::filesystem::path& game_folder,
                      GameFailureHandler on_early_failure = {});

} // namespace nestwright
