// The editor's window as the end-to-end tests see it from outside its process: a virtual X
// server (Xvfb) of the test's own, whose screen the test maps to read its pixels; the hands
// and eyes of a person at it (xdotool); a window manager (openbox); and where the controls of
// the editor's windows are, from their layout in pixels and twips. Shared by the tests of the
// Linux editor and of the Windows one under wine.
#pragma once

#include "tests/e2e/x_window_frame.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <string>

namespace nestwright::e2e {

// Long enough for a loaded CI machine; every wait ends as soon as its condition holds.
constexpr int kTimeoutMs = 20000;

const QString kMainTitle = QStringLiteral("Hatchrun Nestwright V1.2");
const QString kDialogTitle = QStringLiteral(" Welcome to Hatchrun Level Designer");
const QString kNewFileTitle = QStringLiteral("Create New Level File");
const QString kOverviewTitle = QStringLiteral("Level Overview");

constexpr QSize kScreenSize{1024, 768};
constexpr QSize kMainSize{579, 429};
constexpr QSize kDialogSize{382, 221};

// ---------------------------------------------------------------------------------------------
// Where things are on the windows.

inline int twips(int value) {
    return qRound(value / 15.0);
}

// The middle of a control given in twips relative to its frame, the frame at `frame` pixels
// on its window.
inline QPoint control_centre(QPoint frame, int left, int top, int width, int height) {
    return frame + QPoint(twips(left) + twips(width) / 2, twips(top) + twips(height) / 2);
}

namespace first_run {
const QPoint kFolderField = control_centre({0, 0}, 360, 1440, 5055, 285);
const QPoint kConfirmButton = control_centre({0, 0}, 120, 2880, 5535, 375);
} // namespace first_run

namespace main_window {
constexpr QPoint kLoadFrame{0, 0};
constexpr QPoint kToolFrame{0, 248};
constexpr QPoint kObjectFrame{480, 0};
constexpr QPoint kSaveFrame{480, 364};

// The first entry of the level file list, a little below the list's top edge.
const QPoint kFirstListEntry = kLoadFrame + QPoint(twips(120) + 20, twips(200) + 8);
const QPoint kLoadFile = control_centre(kLoadFrame, 120, 1080, 855, 255);
const QPoint kNewFile = control_centre(kLoadFrame, 120, 1320, 855, 255);
const QPoint kEggPicture = control_centre(kToolFrame, 600, 480, 300, 225);
const QPoint kChicken1X = control_centre(kObjectFrame, 120, 720, 375, 285);
const QPoint kChicken1Y = control_centre(kObjectFrame, 960, 720, 375, 285);
const QPoint kElevator = control_centre(kObjectFrame, 480, 3280, 375, 285);
const QPoint kSaveName = control_centre(kSaveFrame, 120, 240, 1215, 285);
// While the save name field has the focus its frame moves 75 pixels left and the button 75
// pixels right within it, so the button stays where a person saw it.
const QPoint kSaveFile = control_centre(kSaveFrame, 120, 600, 1215, 255);

// The canvas Picture1 sits at (72, 0) with a 2-pixel border around its drawing area.
constexpr QPoint kDrawingArea{74, 2};
constexpr QRect kCanvas{72, 0, 404, 409};
constexpr QRect kBanner{72, 412, 404, 17};
constexpr QRect kTestLevel{0, 380, 70, 49};
// Bare window background, between the canvas and the object frame.
constexpr QPoint kBackground{478, 200};
// The save frame widened to (405, 364) 170 × 65 over the canvas: its caption band, and the
// bare strip of the frame below the save name field, both over the canvas.
constexpr QRect kWideSaveCaption{412, 364, 48, 13};
constexpr QRect kWideSaveBareStrip{407, 400, 69, 8};
} // namespace main_window

// The level overview's pictures: rows of them in its list, each in a box of 108 x 125 pixels
// 4 pixels apart, the first at the list's top-left. The middle of the box of the picture in
// column `column` (0-based) of the first row, near enough for a click.
inline QPoint overview_picture_centre(QPoint window, int column) {
    return window + QPoint(4 + column * 112 + 54, 4 + 62);
}

struct Cell {
    int column; // 1..20
    int row;    // 1..27
};

// The pixels of cell (c, r) as the editor draws it.
inline QRect cell_area(QPoint window, Cell cell) {
    return {window + main_window::kDrawingArea + QPoint(20 * cell.column - 20, 15 * cell.row - 15),
            QSize(20, 15)};
}

// Where a person clicks to paint cell (c, r): the editor takes drawing pixel x to column
// floor((x - 1) / 20) + 1 and y to row floor((y - 1) / 15) + 1, so the middle is safe.
inline QPoint cell_target(QPoint window, Cell cell) {
    return window + main_window::kDrawingArea + QPoint(20 * cell.column - 10, 15 * cell.row - 7);
}

inline QPoint centred_on_screen(QSize window) {
    return {kScreenSize.width() / 2 - window.width() / 2,
            kScreenSize.height() / 2 - window.height() / 2};
}

inline bool within_two_pixels(QPoint a, QPoint b) {
    return (a - b).manhattanLength() <= 2;
}

template <typename Condition> bool wait_until(Condition condition) {
    return QTest::qWaitFor(condition, kTimeoutMs);
}

inline QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline std::string shown_line(QByteArray line) {
    return line.replace("\r", "\\r").toStdString();
}

// Equal bytes, or the first line where they differ: a level file is too long to print whole.
inline ::testing::AssertionResult same_bytes(const QByteArray& actual, const QByteArray& expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    const QList<QByteArray> got = actual.split('\n');
    const QList<QByteArray> want = expected.split('\n');
    qsizetype line = 0;
    while (line < got.size() && line < want.size() && got[line] == want[line]) {
        ++line;
    }
    return ::testing::AssertionFailure()
           << actual.size() << " bytes instead of " << expected.size() << "; line " << line + 1
           << " reads \"" << shown_line(got.value(line)) << "\" instead of \""
           << shown_line(want.value(line)) << "\"";
}

inline QImage tile_picture(const char* name) {
    return QImage(QStringLiteral(NESTWRIGHT_ASSETS_DIR "/%1.bmp").arg(QLatin1String(name)))
        .convertToFormat(QImage::Format_RGB32);
}

// A sprite with its mask as alpha: 255 where it is painted, 0 where the canvas shows through.
inline QImage sprite_picture(const char* name) {
    return QImage(QStringLiteral(NESTWRIGHT_ASSETS_DIR "/%1.ico").arg(QLatin1String(name)))
        .convertToFormat(QImage::Format_ARGB32);
}

// ---------------------------------------------------------------------------------------------
// A virtual X server on the first free display number, its screen kept in a file (XWD
// format) that the test maps to see what the editor shows.
class VirtualScreen {
  public:
    ~VirtualScreen() { stop(); }

    // Returns why the server could not be started, or an empty text.
    QString start(const QString& folder, QSize size = kScreenSize) {
        m_folder = folder;
        m_size = size;
        m_server.setProgram(QStringLiteral("Xvfb"));
        // -displayfd: the server takes the first free display and writes its number on its
        // standard output once clients can connect. -fbdir: the screen lives in a file.
        // -nocursor: no pointer picture drawn over the pixels the test compares.
        const QString screen = QStringLiteral("%1x%2x24").arg(m_size.width()).arg(m_size.height());
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-screen"), QStringLiteral("0"), screen,
                               QStringLiteral("-fbdir"), folder, QStringLiteral("-nocursor"),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                               QStringLiteral("-noreset")});
        m_server.setStandardErrorFile(folder + QStringLiteral("/xvfb.log"));
        m_server.start();
        if (!m_server.waitForStarted(kTimeoutMs)) {
            return QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        }
        QByteArray announced;
        QDeadlineTimer deadline(kTimeoutMs);
        while (!announced.contains('\n')) {
            if (deadline.hasExpired() ||
                !m_server.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
                return QStringLiteral("Xvfb named no display: ") + log();
            }
            announced += m_server.readAllStandardOutput();
        }
        bool ok = false;
        const int number = announced.trimmed().toInt(&ok);
        if (!ok) {
            return QStringLiteral("Xvfb announced no display number: ") +
                   QString::fromLocal8Bit(announced);
        }
        m_display = QStringLiteral(":%1").arg(number);
        return map_screen();
    }

    const QString& display() const { return m_display; }

    QRgb pixel(QPoint at) const {
        const uchar* bytes = m_pixels + at.y() * m_bytes_per_line + at.x() * 4;
        const quint32 value =
            m_little_endian ? qFromLittleEndian<quint32>(bytes) : qFromBigEndian<quint32>(bytes);
        return 0xff000000u | (value & 0xffffffu);
    }

    QImage grab(const QRect& area) const {
        QImage image(area.size(), QImage::Format_RGB32);
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                image.setPixel(x, y, pixel(area.topLeft() + QPoint(x, y)));
            }
        }
        return image;
    }

    // The area once `ready` holds for it and it has stopped changing: a loaded machine may
    // show a window half painted, which a later, whole picture of it would not equal. A null
    // picture if it never settles.
    template <typename Ready> QImage settled_grab(const QRect& area, Ready ready) const {
        constexpr int kStillForMs = 150;
        QImage last;
        QElapsedTimer unchanged;
        const bool settled = QTest::qWaitFor(
            [&] {
                const QImage now = grab(area);
                if (last.isNull() || now != last) {
                    last = now;
                    unchanged.start();
                    return false;
                }
                return unchanged.elapsed() >= kStillForMs && ready(now);
            },
            kTimeoutMs);
        return settled ? last : QImage();
    }

    QString log() const {
        return QString::fromLocal8Bit(file_bytes(m_folder + QStringLiteral("/xvfb.log")));
    }

  private:
    QString map_screen() {
        m_screen_file.setFileName(m_folder + QStringLiteral("/Xvfb_screen0"));
        if (!m_screen_file.open(QIODevice::ReadOnly)) {
            return QStringLiteral("cannot open the screen file: ") + m_screen_file.errorString();
        }
        const uchar* data = m_screen_file.map(0, m_screen_file.size());
        if (!data || m_screen_file.size() < 100) {
            return QStringLiteral("cannot map the screen file");
        }
        const auto field = [data](int index) { return qFromBigEndian<quint32>(data + 4 * index); };
        const quint32 header_size = field(0);
        const quint32 width = field(4), height = field(5);
        const quint32 bits_per_pixel = field(11), bytes_per_line = field(12);
        const quint32 colours = field(19);
        const qint64 pixels_at = header_size + 12 * qint64(colours);
        if (width != quint32(m_size.width()) || height != quint32(m_size.height()) ||
            bits_per_pixel != 32 || field(14) != 0xff0000u || field(15) != 0xff00u ||
            field(16) != 0xffu ||
            pixels_at + qint64(bytes_per_line) * height > m_screen_file.size()) {
            return QStringLiteral("the screen file has an unexpected layout");
        }
        m_pixels = data + pixels_at;
        m_bytes_per_line = bytes_per_line;
        m_little_endian = field(7) == 0; // the image byte order: 0 is least significant first
        return {};
    }

    void stop() {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(kTimeoutMs)) {
                m_server.kill();
                m_server.waitForFinished();
            }
        }
    }

    QProcess m_server;
    QString m_folder;
    QSize m_size;
    QString m_display;
    QFile m_screen_file;
    const uchar* m_pixels = nullptr;
    qint64 m_bytes_per_line = 0;
    bool m_little_endian = true;
};

// ---------------------------------------------------------------------------------------------
// The hands of a person at the virtual screen, and their eyes for window titles: xdotool.
class Person {
  public:
    explicit Person(const QString& display) {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("DISPLAY"), display);
    }

    // The id of a shown window whose title is exactly `title`, or an empty text.
    QString window_titled(const QString& title) const {
        const Run search = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), literal_pattern(title)});
        for (const QString& id : search.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const Run name = xdotool({QStringLiteral("getwindowname"), id});
            QString shown = name.output;
            if (shown.endsWith(QLatin1Char('\n'))) {
                shown.chop(1);
            }
            if (name.ok && shown == title) {
                return id;
            }
        }
        return {};
    }

    QRect geometry(const QString& window) const {
        const Run shell =
            xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        QRect rect;
        for (const QString& line : shell.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString key = line.section(QLatin1Char('='), 0, 0);
            const int value = line.section(QLatin1Char('='), 1).toInt();
            if (key == QLatin1String("X")) {
                rect.moveLeft(value);
            } else if (key == QLatin1String("Y")) {
                rect.moveTop(value);
            } else if (key == QLatin1String("WIDTH")) {
                rect.setWidth(value);
            } else if (key == QLatin1String("HEIGHT")) {
                rect.setHeight(value);
            }
        }
        return rect;
    }

    QString focused_window() const {
        const Run focus = xdotool({QStringLiteral("getwindowfocus")});
        return focus.ok ? focus.output.trimmed() : QString();
    }

    void click(QPoint at, int button = 1) const {
        act({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QString::number(button)});
    }
    void press(QPoint at, int button) const {
        act({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("mousedown"), QString::number(button)});
    }
    void move(QPoint to) const {
        act({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
    }
    void release(int button) const { act({QStringLiteral("mouseup"), QString::number(button)}); }
    void type(const QString& text) const { act({QStringLiteral("type"), text}); }
    // Types with no delay between the keys, faster than the editor refreshes.
    void type_at_once(const QString& text) const {
        act({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"), text});
    }
    void key(const QString& keys) const { act({QStringLiteral("key"), keys}); }

  private:
    struct Run {
        bool ok = false;
        QString output;
    };

    Run xdotool(const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral("xdotool"), arguments);
        const bool finished = process.waitForFinished(kTimeoutMs);
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        Run run;
        run.ok =
            finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        if (!run.ok) {
            run.output += QString::fromLocal8Bit(process.readAllStandardError());
        }
        return run;
    }

    void act(const QStringList& arguments) const {
        const Run run = xdotool(arguments);
        if (!run.ok) {
            ADD_FAILURE() << "xdotool " << arguments.join(QLatin1Char(' ')).toStdString()
                          << " failed: " << run.output.toStdString();
        }
    }

    // xdotool matches titles as extended regular expressions.
    static QString literal_pattern(const QString& text) {
        QString pattern = QStringLiteral("^");
        for (const QChar c : text) {
            if (QStringLiteral("\\.[]()*+?{}|^$").contains(c)) {
                pattern += QLatin1Char('\\');
            }
            pattern += c;
        }
        return pattern + QLatin1Char('$');
    }

    QProcessEnvironment m_environment;
};

// ---------------------------------------------------------------------------------------------
// A window manager on the virtual screen, as a desktop has one: openbox, with its own
// settings (none of the user's), ended by its process id.
class WindowManager {
  public:
    ~WindowManager() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(kTimeoutMs)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
    }

    // Returns why it could not be started, or an empty text once it manages the screen.
    QString start(const QString& display, const QString& folder) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/cache"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_log_path = folder + QStringLiteral("/openbox.log");
        m_process.setStandardOutputFile(m_log_path);
        m_process.start(QStringLiteral("openbox"), QStringList());
        if (!m_process.waitForStarted(kTimeoutMs)) {
            return QStringLiteral("openbox did not start: ") + m_process.errorString();
        }
        e2e::WindowManagerProbe probe(display.toStdString());
        const bool managing = wait_until(
            [&] { return probe.answered() || m_process.state() == QProcess::NotRunning; });
        if (!managing || m_process.state() == QProcess::NotRunning) {
            return QStringLiteral("openbox did not take over the screen: ") + log();
        }
        return {};
    }

    bool started() const { return !m_log_path.isEmpty(); }
    // What openbox printed, for a failed test.
    QString log() const { return QString::fromLocal8Bit(file_bytes(m_log_path)); }

  private:
    QProcess m_process;
    QString m_log_path;
};
} // namespace nestwright::e2e
