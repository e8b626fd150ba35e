#include "game/game_folder_file.h"

#include "core/native_read.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace nestwright {

namespace {
qsizetype first_of(const QByteArray& bytes, qsizetype from, std::string_view stops) {
    while (from < bytes.size() && stops.find(bytes[from]) == std::string_view::npos) {
        ++from;
    }
    return from;
}
} // namespace

QByteArray first_delimited_field(const QByteArray& bytes) {
    qsizetype start = 0;
    while (start < bytes.size() && bytes[start] == ' ') {
        ++start;
    }
    // A quoted field may hold commas; neither kind runs past the end of the line.
    const bool quoted = start < bytes.size() && bytes[start] == '"';
    if (quoted) {
        ++start;
    }
    const qsizetype end =
        first_of(bytes, start, quoted ? std::string_view("\"\r\n") : std::string_view(",\r\n"));
    return bytes.mid(start, end - start);
}

namespace {

std::filesystem::path native_path(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// The bytes up to the first line end, read a piece at a time and never more than
// kLongestFolderLine of them; `complete` tells whether the line ended within them.
struct FirstLine {
    QByteArray bytes;
    bool complete = false;
};

bool read_first_line(NativeReadFile& file, FirstLine& line) {
    char piece[512];
    // One byte beyond the longest line tells a line of just that length from a longer one.
    while (line.bytes.size() <= kLongestFolderLine) {
        const auto room = static_cast<std::size_t>(kLongestFolderLine + 1 - line.bytes.size());
        const std::ptrdiff_t got = file.read(piece, std::min(sizeof piece, room));
        if (got < 0) {
            return false;
        }
        const char* end =
            std::find_if(piece, piece + got, [](char c) { return c == '\r' || c == '\n'; });
        line.bytes.append(piece, end - piece);
        if (got == 0 || end != piece + got) {
            line.complete = true;
            return true;
        }
    }
    line.bytes.truncate(kLongestFolderLine);
    return true;
}

} // namespace

GameFolderRead read_game_folder_file(const QString& path) {
    // Through core's reader of regular files: a named pipe of this name would block the
    // start-up in the open, and a link to /dev/zero never ends.
    NativeReadFile file;
    if (!file.open(native_path(path))) {
        return {false, {}, QString::fromStdString(file.error())};
    }
    FirstLine line;
    if (!read_first_line(file, line)) {
        return {false, {}, QString::fromStdString(file.error())};
    }
    if (!line.complete) {
        return {false, first_delimited_field(line.bytes),
                QStringLiteral("its first line is longer than %1 bytes").arg(kLongestFolderLine)};
    }
    return {true, first_delimited_field(line.bytes), {}};
}

QString folder_text_excerpt(const QString& folder_text) {
    if (folder_text.size() <= kFolderExcerptLength) {
        return folder_text;
    }
    return folder_text.left(kFolderExcerptLength) +
           QStringLiteral("... (%1 characters in all)").arg(folder_text.size());
}

QString write_game_folder_file(const QString& path, const QString& folder_text) {
    // The new file replaces what the name leads to, through a link too: never a device or a
    // named pipe (as root, a link to /dev/zero would replace the device itself).
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        return QStringLiteral("It is not a regular file.");
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    file.write(folder_text.toLocal8Bit() + "\r\n");
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

QString folder_text(const QByteArray& folder_bytes) {
    return QString::fromLocal8Bit(folder_bytes);
}

namespace {

std::filesystem::path named_folder(const QByteArray& folder_bytes) {
#ifdef _WIN32
    return std::filesystem::path(folder_text(folder_bytes).toStdWString());
#else
    return std::filesystem::path(folder_bytes.toStdString());
#endif
}

bool is_folder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

std::filesystem::path game_folder_path(const QByteArray& folder_bytes) {
    if (folder_bytes.trimmed().isEmpty()) {
        return {};
    }
    const std::filesystem::path as_written = named_folder(folder_bytes);
    if (folder_bytes.endsWith('\\') && !is_folder(as_written)) {
        const std::filesystem::path without = named_folder(folder_bytes.chopped(1));
        if (is_folder(without)) {
            return without;
        }
    }
    return as_written;
}

QString enter_game_folder(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return QStringLiteral("It names no folder.");
    }
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (!std::filesystem::exists(status)) {
        return QStringLiteral("That folder does not exist.");
    }
    if (!std::filesystem::is_directory(status)) {
        return QStringLiteral("That is a file, not a folder.");
    }
    // Entering is the one test: a folder that can be entered but not listed is a game
    // folder with an empty file list.
    std::filesystem::current_path(folder, error);
    if (error) {
        return QStringLiteral("That folder cannot be entered.");
    }
    return {};
}

} // namespace nestwright
