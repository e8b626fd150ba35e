/*
 * Turns the command line into one action for the caller and supplies the texts that go with it.
 * The parser reads the words once from left to right, and the first help, version or faulty word
 * settles the result, so later words are not looked at. Nothing is printed here: the texts are
 * returned complete, each with its closing newline.
 */
#include "ui/editor_arguments.h"

#include <QDir>

namespace nestwright {

EditorArguments parse_editor_arguments(const QStringList& words) {
    EditorArguments arguments;
    bool options_ended = false;
    // Clears a FILE accepted earlier, so a usage error never carries one, and returns a copy of
    // the result.
    const auto fail = [&arguments](const QString& problem) {
        arguments.action = EditorArguments::Action::usage_error;
        arguments.problem = problem;
        arguments.file.clear();
        return arguments;
    };
    bool file_given = false;
    for (const QString& word : words) {
        if (!options_ended && word == QLatin1String("--")) {
            // Only the first "--" is consumed; a second one is taken as the name of the FILE.
            options_ended = true;
        } else if (!options_ended && word.startsWith(QLatin1Char('-')) && word.size() > 1) {
            // These win over a FILE already read, but not over an earlier error: "a --help" shows
            // the help, while "a b --help" fails at b.
            if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
                return EditorArguments{EditorArguments::Action::help, {}, {}};
            }
            if (word == QLatin1String("--version")) {
                return EditorArguments{EditorArguments::Action::version, {}, {}};
            }
            return fail(QStringLiteral("unknown option '%1'").arg(word));
        } else if (file_given) {
            return fail(QStringLiteral("only one FILE can be given"));
        } else if (word.isEmpty()) {
            return fail(QStringLiteral("the FILE given is an empty name"));
        } else {
            // An absolute name stays as it is. Whether the file exists is not checked here.
            arguments.file = QDir::current().absoluteFilePath(word);
            file_given = true;
        }
    }
    return arguments;
}

// The options and the exit status 2 are written out by hand, so a change to the parser or to
// kEditorUsageExit must be repeated here.
QString editor_help_text() {
    return QStringLiteral(
        "Usage: nestwright [FILE]\n"
        "\n"
        "Hatchrun Nestwright, the level editor for the platform game Hatchrun: paint the\n"
        "levels of a level file, place the chickens, the elevator and the man, save the set\n"
        "and start the game on the level being edited.\n"
        "\n"
        "The editor keeps the game's folder in the file hatchrun.txt in the folder where it\n"
        "is started, and asks for the game folder when that file is missing. Started from\n"
        "the desktop's menu, it starts in $XDG_CONFIG_HOME/nestwright (~/.config/nestwright\n"
        "when XDG_CONFIG_HOME is not set), made if missing. Once started, it works in the\n"
        "game folder: the level files listed, saved and tested are those of that folder.\n"
        "\n"
        "FILE, when given, is loaded once the window is up, as a level file dropped on the\n"
        "window is; it is named relative to the folder where the editor is started.\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this text and exit\n"
        "      --version  show the editor's version and exit\n"
        "  --             end the options: what follows is FILE, even when it begins with '-'\n"
        "\n"
        "Exit status:\n"
        "  0  the editor was closed, or a text was shown\n"
        "  2  the command line was not understood\n"
        "\n"
        "See also nestwright-cli(1), which checks, compares and draws level files from\n"
        "scripts.\n");
}

QString editor_version_text() {
    // NESTWRIGHT_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    return QStringLiteral("nestwright (Hatchrun Nestwright) " NESTWRIGHT_VERSION "\n");
}

QString editor_usage_text(const QString& problem) {
    // The problem is put in by a single arg call, so a "%1" typed by the user within it stays as
    // typed.
    return QStringLiteral("nestwright: %1\n"
                          "Usage: nestwright [FILE]\n"
                          "Try 'nestwright --help' for more information.\n")
        .arg(problem);
}

} // namespace nestwright
