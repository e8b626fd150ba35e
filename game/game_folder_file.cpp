#include "game_folder_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

QString first_delimited_field(const QByteArray& bytes) {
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
    return QString::fromLocal8Bit(bytes.mid(start, end - start));
}

GameFolderRead read_game_folder_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {false, {}, file.errorString()};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return {false, {}, file.errorString()};
    }
    return {true, first_delimited_field(bytes), {}};
}

QString write_game_folder_file(const QString& path, const QString& folder_text) {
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

QString game_folder_problem(const QString& folder_text) {
    if (folder_text.trimmed().isEmpty()) {
        return QStringLiteral("It names no folder.");
    }
    const QFileInfo info(folder_text);
    if (!info.exists()) {
        return QStringLiteral("That folder does not exist.");
    }
    if (!info.isDir()) {
        return QStringLiteral("That is a file, not a folder.");
    }
    if (!QDir(folder_text).isReadable() || !info.isExecutable()) {
        return QStringLiteral("That folder cannot be entered.");
    }
    return {};
}

} // namespace nestwright
