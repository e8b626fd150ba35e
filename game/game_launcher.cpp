#include "game/game_launcher.h"

#include "core/native_read.h"
#include "desktop/file_names.h"

#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace nestwright {

namespace {

// Why what stands at the game's path (a link followed) can be no program, in the words core's
// reader uses for what is no regular file; empty for a regular file, and where the system
// cannot say what it is (the start then says why it fails). Asking never opens the file: a
// named pipe opened to be read waits for a writer.
QString not_a_program(const std::filesystem::path& path) {
    std::error_code error;
    switch (std::filesystem::status(path, error).type()) {
    case std::filesystem::file_type::regular:
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::not_found:
        return {};
    case std::filesystem::file_type::directory:
        return QStringLiteral("It is a folder, not a program.");
    case std::filesystem::file_type::fifo:
        return QStringLiteral("It is a named pipe (FIFO), not a program.");
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
        return QStringLiteral("It is a device, not a program.");
    case std::filesystem::file_type::socket:
        return QStringLiteral("It is a socket, not a program.");
    default:
        return QStringLiteral("It is not a regular file, so not a program.");
    }
}

#ifndef Q_OS_WIN
// What the game's first bytes tell: whether it is a Windows program, or why it is no program.
struct ProgramHead {
    bool windows = false;
    QString refusal;
};

// Read as core's reader reads, without waiting and only from a regular file: the file may
// have been replaced by a named pipe since it was looked at. A file that cannot be read
// (one that may only be run) is no Windows program.
ProgramHead program_head(const std::filesystem::path& path) {
    NativeReadFile file;
    if (!file.open(path)) {
        return {false, not_a_program(path)};
    }
    char head[2];
    std::size_t got = 0;
    while (got < sizeof head) {
        const std::ptrdiff_t now = file.read(head + got, sizeof head - got);
        if (now <= 0) {
            break;
        }
        got += static_cast<std::size_t>(now);
    }
    return {got == sizeof head && head[0] == 'M' && head[1] == 'Z', {}};
}
#endif

} // namespace

GameLaunch start_game(Host& host, const std::filesystem::path& game_folder,
                      GameFailureHandler on_early_failure) {
    GameLaunch launch;
    // The game folder's own name all the way to the start: the text shown need not name it.
    const std::filesystem::path game = game_folder / path_from_text(kGameProgramName);
    launch.program = text_from_path(game);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::status(game, error))) {
        launch.error = QStringLiteral("There is no %1 in the game folder.").arg(kGameProgramName);
        return launch;
    }
    if (const QString refusal = not_a_program(game); !refusal.isEmpty()) {
        launch.error = refusal;
        return launch;
    }
    const QStringList game_arguments{QStringLiteral("temp.txt"), QStringLiteral("1")};
    std::filesystem::path program = game;
    QStringList arguments = game_arguments;
#ifndef Q_OS_WIN
    const ProgramHead head = program_head(game);
    if (!head.refusal.isEmpty()) {
        launch.error = head.refusal;
        return launch;
    }
    if (head.windows) {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (wine.isEmpty()) {
            launch.error = QStringLiteral(
                "It is a Windows program, and wine, which runs Windows programs here, is not "
                "installed.");
            return launch;
        }
        program = path_from_text(wine);
        // Wine takes the game by its name as text: its full path where a text spells it,
        // else its name in the game folder, where wine starts.
        arguments.prepend(text_spells(launch.program, game)
                              ? launch.program
                              : QStringLiteral("./") + kGameProgramName);
    } else if (!may_run(game)) {
        launch.error = QStringLiteral("It is not marked as a program that may be run.");
        return launch;
    }
#endif
    EarlyFailureHandler on_failure;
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
