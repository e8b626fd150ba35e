#include "cli/render.h"

#include "core/level_file.h"
#include "drawing/level_drawing.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <string_view>

namespace nestwright::cli {

namespace {

const QColor kSheetGround(64, 64, 64);
const QColor kSheetText(240, 240, 240);

// Qt's own chatter (a missing runtime folder, font fallbacks) is no concern of a script
// reading the tool's standard error; only Qt's critical and fatal messages get through.
void quiet_qt_messages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "qt: %s\n", qPrintable(text));
    }
}

} // namespace

// Text needs fonts, and fonts need a Gui application (the pictures are decoded by
// assets/pictures.cpp, without Qt's image plugins). A tool run from a script has no screen, so
// unless told otherwise it draws offscreen. The application is made once and lives until the
// process ends.
void prepare_drawing() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(quiet_qt_messages);
    static int argc = 1;
    static char name[] = "nestwright-cli";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

namespace {

// The canvas after draw_it and one tick of Timer1: every cell, then the sprites.
QImage level_image(const Level& level) {
    QImage image(kDrawingWidth, kDrawingHeight, kDrawingFormat);
    image.fill(Qt::black);
    const Pictures& pictures = Pictures::built_in();
    paint_grid(image, pictures, level);
    paint_sprites(image, pictures, level);
    return image;
}

QRect to_rect(const SheetBox& box) {
    return QRect(box.x, box.y, box.width, box.height);
}

// The picture is encoded in memory and written by the level files' own safe save, so that
// OUT is refused and kept exactly where a level file would be: a device, a named pipe or a
// socket is never written, a read-only file is not replaced, and a failed write leaves an
// older file as it was.
std::string write_png(const QImage& image, const std::string& file) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        // The PNG encoder gives no reason of its own ("Unknown error"): say what it refused.
        if (writer.error() == QImageWriter::UnknownError) {
            return "the PNG encoder could not write a picture of " + std::to_string(image.width()) +
                   " x " + std::to_string(image.height()) + " pixels";
        }
        return writer.errorString().toStdString();
    }
    buffer.close();
    const WriteResult written = write_file_replacing(
        file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return written ? std::string() : written.error;
}

} // namespace

SheetBox sheet_size(int levels) {
    const int columns = std::min(std::max(levels, 1), kSheetColumns);
    const int rows = (std::max(levels, 1) + kSheetColumns - 1) / kSheetColumns;
    return {0, 0, kSheetGap + columns * (kSheetPictureWidth + kSheetGap),
            kSheetGap + rows * (kSheetPictureHeight + kSheetLabelHeight + kSheetGap)};
}

SheetBox sheet_picture_box(int index) {
    const int column = index % kSheetColumns;
    const int row = index / kSheetColumns;
    return {kSheetGap + column * (kSheetPictureWidth + kSheetGap),
            kSheetGap + row * (kSheetPictureHeight + kSheetLabelHeight + kSheetGap),
            kSheetPictureWidth, kSheetPictureHeight};
}

SheetBox sheet_label_box(int index) {
    const SheetBox picture = sheet_picture_box(index);
    return {picture.x, picture.y + picture.height, picture.width, kSheetLabelHeight};
}

std::string write_level_picture(const LevelSet& set, int number, const std::string& file) {
    if (std::string refusal = replace_refusal(file); !refusal.empty()) {
        return refusal;
    }
    prepare_drawing();
    return write_png(level_image(set.level(number)), file);
}

std::string write_contact_sheet(const LevelSet& set, const std::string& file) {
    const int count = set.level_count();
    if (count > kSheetMostLevels) {
        return "a contact sheet holds at most " + std::to_string(kSheetMostLevels) +
               " levels, and this set has " + std::to_string(count) +
               "; render FILE LEVEL OUT draws the levels one by one";
    }
    // A sheet of many levels takes a while to draw: what cannot take it is refused first.
    if (std::string refusal = replace_refusal(file); !refusal.empty()) {
        return refusal;
    }
    prepare_drawing();
    const SheetBox size = sheet_size(count);
    QImage sheet(size.width, size.height, QImage::Format_RGB32);
    if (sheet.isNull()) {
        return "a sheet of " + std::to_string(count) + " levels is too large for one picture";
    }
    sheet.fill(kSheetGround);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kSheetText);
    for (int index = 0; index < count; ++index) {
        // Smooth scaling keeps the 2-pixel brick courses and ladder uprights visible.
        const QImage picture = level_image(set.level(index + 1))
                                   .convertToFormat(QImage::Format_RGB32)
                                   .scaled(kSheetPictureWidth, kSheetPictureHeight,
                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(to_rect(sheet_picture_box(index)).topLeft(), picture);
        painter.drawText(to_rect(sheet_label_box(index)), Qt::AlignCenter,
                         QStringLiteral("Level %1").arg(index + 1));
    }
    painter.end();
    return write_png(sheet, file);
}

} // namespace nestwright::cli
