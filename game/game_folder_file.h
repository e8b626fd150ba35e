// hatchrun.txt: the one line that remembers where the game is installed.
#pragma once

#include <QByteArray>
#include <QString>

namespace nestwright {

inline const QString kGameFolderFileName = QStringLiteral("hatchrun.txt");

// The first delimited field of the file's bytes: leading blanks skipped; a field that begins
// with a double quote runs to the next one (the quotes are not part of it, commas may be);
// any other field ends at the first comma or at the end of the line.
QString first_delimited_field(const QByteArray& bytes);

// A folder text is one line: only the first line of hatchrun.txt is read, and a first line
// longer than this makes the file unusable.
inline constexpr qsizetype kLongestFolderLine = 4096;

struct GameFolderRead {
    bool ok = false;
    QString folder; // the folder text as read
    QString error;  // why it could not be read
};
// Reads the folder text from the first line of the regular file `path` (or a link to one).
GameFolderRead read_game_folder_file(const QString& path);

// The folder text as a message shows it: its first kFolderExcerptLength characters, and
// how many there are in all when there are more.
inline constexpr qsizetype kFolderExcerptLength = 260;
QString folder_text_excerpt(const QString& folder_text);

// Writes the folder text exactly as typed, in the system's 8-bit character set, then CR LF.
// Returns the system's reason on failure, an empty text on success.
QString write_game_folder_file(const QString& path, const QString& folder_text);

// Why a folder text names no folder the editor can work in; empty when it can.
QString game_folder_problem(const QString& folder_text);

} // namespace nestwright
