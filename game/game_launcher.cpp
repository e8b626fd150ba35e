/*
 * Checks that the game program can be run, picks the command for the platform and hands it to the
 * host to start. Each failed check returns early with `error` set and `started` still false; past
 * the checks, both come from the host's result.
 */
#include "game/game_launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace nestwright {

namespace {

#ifndef Q_OS_WIN
// A file that cannot be opened or is shorter than two bytes counts as no Windows program, and goes
// on to the executable-bit test.
bool is_windows_program(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}
#endif

} // namespace

GameLaunch start_game(Host& host, const QString& game_folder, GameFailureHandler on_early_failure) {
    GameLaunch launch;
    launch.program = QDir(game_folder).absoluteFilePath(kGameProgramName);
    const QFileInfo info(launch.program);
    if (!info.exists()) {
        launch.error = QStringLiteral("There is no %1 in the game folder.").arg(kGameProgramName);
        return launch;
    }
    if (info.isDir()) {
        launch.error = QStringLiteral("It is a folder, not a program.");
        return launch;
    }
    const QStringList game_arguments{QStringLiteral("temp.txt"), QStringLiteral("1")};
    QString program = launch.program;
    QStringList arguments = game_arguments;
#ifndef Q_OS_WIN
    if (is_windows_program(launch.program)) {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (wine.isEmpty()) {
            launch.error = QStringLiteral(
                "It is a Windows program, and wine, which runs Windows programs here, is not "
                "installed.");
            return launch;
        }
        program = wine;
        // Wine takes the game as its first argument, giving: wine <full path> temp.txt 1.
        arguments.prepend(launch.program);
    } else if (!info.isExecutable()) {
        launch.error = QStringLiteral("It is not marked as a program that may be run.");
        return launch;
    }
#endif
    EarlyFailureHandler on_failure;
    // Without a handler `on_failure` stays empty, as calling an empty std::function would throw.
    // The lambda holds its own copy of the path because `launch` is local.
    if (on_early_failure) {
        on_failure = [on_early_failure = std::move(on_early_failure),
                      game = launch.program](const EarlyEnd& end) { on_early_failure(game, end); };
    }
    const StartResult result =
        host.start_watched_program(program, arguments, game_folder, std::move(on_failure));
    launch.started = result.started;
    launch.error = result.error;
    return launch;
}

} // namespace nestwright
