#include "game/game_folder_file.h"

#include "core/level_file.h"
#include "core/native_read.h"
#include "desktop/file_names.h"

#include <filesystem>
#include <string>

namespace nestwright {

namespace {

// The first delimited field, taken a byte at a time as the file is read: the blanks before
// it are skipped, then its opening quote if it has one, and its bytes are kept up to its
// end. Nothing after that end is looked at, and at most kLongestFolderText bytes of the
// field (and as many blanks before it) are: one more tells that the field is too long.
class FirstField {
  public:
    enum class State { reading, complete, too_long, unreadable };

    State take(char byte) {
        if (m_part == Part::blanks) {
            if (byte == ' ') {
                return ++m_blanks > kLongestFolderText ? State::too_long : State::reading;
            }
            m_part = byte == '"' ? Part::quoted : Part::plain;
            if (m_part == Part::quoted) {
                return State::reading;
            }
        }
        // A quoted field may hold commas; neither kind runs past the end of the line.
        if (byte == '\r' || byte == '\n' || byte == (m_part == Part::quoted ? '"' : ',')) {
            return State::complete;
        }
        if (m_bytes.size() == kLongestFolderText) {
            return State::too_long;
        }
        m_bytes.append(byte);
        return State::reading;
    }

    const QByteArray& bytes() const { return m_bytes; }

  private:
    enum class Part { blanks, plain, quoted };
    Part m_part = Part::blanks;
    qsizetype m_blanks = 0;
    QByteArray m_bytes;
};

// Reads the file a piece at a time into `field` until its end is known: complete, too_long,
// or unreadable when a read fails.
FirstField::State read_first_field(NativeReadFile& file, FirstField& field) {
    char piece[512];
    for (;;) {
        const std::ptrdiff_t got = file.read(piece, sizeof piece);
        if (got < 0) {
            return FirstField::State::unreadable;
        }
        if (got == 0) {
            return FirstField::State::complete;
        }
        for (std::ptrdiff_t i = 0; i < got; ++i) {
            if (const FirstField::State state = field.take(piece[i]);
                state != FirstField::State::reading) {
                return state;
            }
        }
    }
}

} // namespace

GameFolderRead read_game_folder_file(const QString& path) {
    // Through core's reader of regular files: a named pipe of this name would block the
    // start-up in the open, and a link to /dev/zero never ends.
    NativeReadFile file;
    if (!file.open(path_from_text(path))) {
        return {false, {}, QString::fromStdString(file.error())};
    }
    FirstField field;
    const FirstField::State state = read_first_field(file, field);
    if (state == FirstField::State::unreadable) {
        return {false, {}, QString::fromStdString(file.error())};
    }
    if (state == FirstField::State::too_long) {
        return {false, field.bytes(),
                QStringLiteral("its first line is longer than %1 bytes").arg(kLongestFolderText)};
    }
    return {true, field.bytes(), {}};
}

QString folder_text_excerpt(const QString& folder_text) {
    if (folder_text.size() <= kFolderExcerptLength) {
        return folder_text;
    }
    return folder_text.left(kFolderExcerptLength) +
           QStringLiteral("... (%1 characters in all)").arg(folder_text.size());
}

QString write_game_folder_file(const QString& path, const QString& folder_text) {
    // The save of level files: a link is followed and kept, the file's permissions, owner
    // and group are kept, and what it must not replace (a device, a named pipe, a folder, a
    // file marked read-only) is refused and left alone.
    const WriteResult written = write_file_replacing(
        name_from_text(path), (folder_text.toLocal8Bit() + "\r\n").toStdString());
    return written ? QString() : QString::fromStdString(written.error);
}

QString folder_text(const QByteArray& folder_bytes) {
    return QString::fromLocal8Bit(folder_bytes);
}

namespace {

bool is_folder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

std::filesystem::path game_folder_path(const QByteArray& folder_bytes) {
    if (folder_bytes.trimmed().isEmpty()) {
        return {};
    }
    const std::filesystem::path as_written = path_from_local_bytes(folder_bytes);
    if (folder_bytes.endsWith('\\') && !is_folder(as_written)) {
        const std::filesystem::path without = path_from_local_bytes(folder_bytes.chopped(1));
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
