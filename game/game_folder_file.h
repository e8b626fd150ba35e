// hatchrun.txt: the one line that remembers where the game is installed.
#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>

namespace nestwright {

inline const QString kGameFolderFileName = QStringLiteral("hatchrun.txt");

// The folder text is the first delimited field of the file: leading blanks skipped; a field
// that begins with a double quote runs to the next one (the quotes are not part of it,
// commas may be); any other field ends at the first comma or at the end of the line. Its
// bytes as they are, in the system's 8-bit character set. Only the field is read, never what
// follows it on its line or after it. A field longer than this, or more blanks than this
// before it, makes the file unusable: Linux takes no longer path, and a Windows path is
// shorter unless it is written in its long form.
inline constexpr qsizetype kLongestFolderText = 4096;

struct GameFolderRead {
    bool ok = false;
    QByteArray folder; // the folder text as read, in its bytes
    QString error;     // why it could not be read
};
// Reads the folder text from the first line of the regular file `path` (or a link to one).
// When the field is too long, `folder` holds its first kLongestFolderText bytes.
GameFolderRead read_game_folder_file(const QString& path);

// The folder text as a message shows it: its first kFolderExcerptLength characters, and
// how many there are in all when there are more.
inline constexpr qsizetype kFolderExcerptLength = 260;
QString folder_text_excerpt(const QString& folder_text);

// Writes the folder text exactly as typed, in the system's 8-bit character set, then CR LF,
// through the save that writes level files, with its refusals: what is no regular file, a
// file marked read-only, a loop of links. Returns the reason on failure, in that save's
// words, and an empty text on success.
QString write_game_folder_file(const QString& path, const QString& folder_text);

// The folder text as the messages and the first-run dialog show it.
QString folder_text(const QByteArray& folder_bytes);

// The folder that a folder text names. Where names are bytes (POSIX systems) those are the
// text's bytes as they are, whatever the character set; on Windows the text is read in the
// system's 8-bit character set. A text that ends in one backslash and names no folder as
// written names the folder without that backslash: a folder text may end in one or not
// (C:\Hatchrun\), while a backslash can be part of a name where it separates no folders.
// Empty for a text of blanks.
std::filesystem::path game_folder_path(const QByteArray& folder_bytes);

// Makes `folder` the working directory. Returns why it is no folder the editor can work in,
// and then leaves the working directory as it was; empty once it is the working directory.
QString enter_game_folder(const std::filesystem::path& folder);

} // namespace nestwright
