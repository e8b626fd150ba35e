// The editor's command line: an optional level file to load once the window is up, and the
// options that print and end without opening a window.
#pragma once

#include <QString>
#include <QStringList>

namespace nestwright {

inline constexpr int kEditorUsageExit = 2;

struct EditorArguments {
    enum class Action { run, help, version, usage_error };
    Action action = Action::run;
    QString file;    // for run: the level file to load, absolute; empty for none
    QString problem; // for usage_error: what was wrong, "unknown option '--x'"
};

// `words` are the words after the program's name. "--" ends the options, so that a file
// whose name begins with '-' can be given. A relative FILE is taken from the working folder
// as it is now, the folder where the editor starts: the game folder becomes the working
// folder only later.
EditorArguments parse_editor_arguments(const QStringList& words);

QString editor_help_text();
QString editor_version_text();
// The problem, the usage line and where to find help.
QString editor_usage_text(const QString& problem);

} // namespace nestwright
