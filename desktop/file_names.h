// File names between Qt's text and the system: the companion of core/file_names.h for the
// windows and the game link, the one place that knows how Qt spells a system's name.
//
// A QString spells every Windows name (both are UTF-16). A POSIX name is bytes, and Qt reads
// them as UTF-8: a name with a byte that is no UTF-8 shows with a replacement character, and
// that text no longer names the file. Such a name is therefore kept as the system's path or
// as the program's name (core/file_names.h) wherever it must find its file again, and turned
// into text only to be shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <string>

namespace nestwright {

// The system's name for the text `text`, as Qt's own file classes would take it.
std::filesystem::path path_from_text(const QString& text);

// The program's name (core/file_names.h) for the text `text`.
std::string name_from_text(const QString& text);

// `path` as text to show. It names `path` again only when text_spells says so.
QString text_from_path(const std::filesystem::path& path);

// Whether `text` names `path` itself, so that Qt's file and process classes, which take
// names as text, reach that very file.
bool text_spells(const QString& text, const std::filesystem::path& path);

// The system's name for a name written in the system's 8-bit character set, as hatchrun.txt
// holds the game folder: the bytes themselves where names are bytes, and on Windows the
// bytes read in its ANSI code page.
std::filesystem::path path_from_local_bytes(const QByteArray& bytes);

// Whether this process may run the file at `path`, as the system's start of a program would
// allow it. QFileInfo::isExecutable asks the system the same, but only for a name that text
// spells.
bool may_run(const std::filesystem::path& path);

} // namespace nestwright
