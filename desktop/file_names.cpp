#include "desktop/file_names.h"

#include "core/file_names.h"

#include <QFile>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace nestwright {

std::filesystem::path path_from_text(const QString& text) {
#ifdef _WIN32
    return std::filesystem::path(text.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(text).toStdString());
#endif
}

std::string name_from_text(const QString& text) {
    return name_from_path(path_from_text(text));
}

QString text_from_path(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    const std::string& bytes = path.native();
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
#endif
}

bool text_spells(const QString& text, const std::filesystem::path& path) {
    return path_from_text(text).native() == path.native();
}

std::filesystem::path path_from_local_bytes(const QByteArray& bytes) {
#ifdef _WIN32
    return std::filesystem::path(QString::fromLocal8Bit(bytes).toStdWString());
#else
    return std::filesystem::path(bytes.toStdString());
#endif
}

bool may_run(const std::filesystem::path& path) {
#ifdef _WIN32
    // Windows marks no file as one that may be run: whether it is a program is for the start
    // to find out.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
#else
    // The one system call here: the standard library tells the permission bits, but not
    // which of them apply to this process, nor what an access list allows.
    return ::access(path.c_str(), X_OK) == 0;
#endif
}

} // namespace nestwright
