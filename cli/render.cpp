#include "cli/render.h"

#include "drawing/level_drawing.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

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
#ifdef Q_OS_WIN
    // Offscreen on Windows, Qt reads its fonts from a folder: the system's own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) {
        qputenv("QT_QPA_FONTDIR", qgetenv("SystemRoot") + "\\Fonts");
    }
#endif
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

// Writes through a temporary file, so that a failed write leaves an older file alone.
std::string write_png(const QImage& image, const std::string& file) {
    QSaveFile out(QString::fromStdString(file));
    if (!out.open(QIODevice::WriteOnly)) {
        return out.errorString().toStdString();
    }
    QImageWriter writer(&out, "png");
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        out.cancelWriting();
        // The PNG encoder gives no reason of its own ("Unknown error"): say what it refused.
        if (writer.error() == QImageWriter::UnknownError) {
            return "the PNG encoder could not write a picture of " + std::to_string(image.width()) +
                   " x " + std::to_string(image.height()) + " pixels";
        }
        return writer.errorString().toStdString();
    }
    if (!out.commit()) {
        return out.errorString().toStdString();
    }
    return {};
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
    prepare_drawing();
    return write_png(level_image(set.level(number)), file);
}

std::string write_contact_sheet(const LevelSet& set, const std::string& file) {
    prepare_drawing();
    const int count = set.level_count();
    if (count > kSheetMostLevels) {
        return "a contact sheet holds at most " + std::to_string(kSheetMostLevels) +
               " levels, and this set has " + std::to_string(count) +
               "; render FILE LEVEL OUT draws the levels one by one";
    }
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
