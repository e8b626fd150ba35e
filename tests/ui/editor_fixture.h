// A fixture that runs the real editor window offscreen in a folder of its own: a start
// folder holding hatchrun.txt and a game folder it names.
#pragma once

#include "tests/ui/recording_host.h"
#include "ui/form1.h"
#include "ui/startup.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

// Lets GoogleTest print the texts it compares.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace nestwright::testing {

// What a command may change in the window: the model, the editor state, every label's and
// text field's text, which controls are enabled, and the canvas image.
struct WindowSnapshot {
    LevelSet set;
    int current_level = 0;
    bool set_loaded = false;
    bool timer_active = false;
    QMap<QString, QString> texts;
    QMap<QString, bool> enabled;
    QImage canvas;
};

#ifdef Q_OS_UNIX
// Limits the size of every file this process writes, as a full disk would, for as long as
// it lives. Root is bound by the limit too.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_saved_handler = std::signal(SIGXFSZ, SIG_IGN); // report EFBIG instead of dying
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_saved_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_saved{};
    void (*m_saved_handler)(int) = nullptr;
};
#endif

// One key of a burst, sent by EditorFixture::send_in_pauses.
using KeySend = std::function<void()>;

class EditorFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    QString start_folder() const { return m_root.filePath(QStringLiteral("start")); }
    QString game_folder() const { return m_root.filePath(QStringLiteral("game")); }
    QString game_path(const QString& name) const { return QDir(game_folder()).filePath(name); }

    // Writes hatchrun.txt into the start folder, byte for byte.
    void write_game_folder_file(const QByteArray& bytes);
    void write_game_file(const QString& name, const QByteArray& bytes);
    QByteArray read_game_file(const QString& name) const;

    // Starts the editor as the program does: hatchrun.txt naming the game folder is
    // written first unless the test wrote one. Returns the main window, or null when the
    // first-run dialog came instead.
    Form1* start_editor();
    Form1& editor(); // the main window; fails the test when there is none

    template <typename Widget> Widget* control(const char* name) {
        Widget* widget = editor().findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void click(QWidget* widget);
    void click(const char* name);
    // Types key by key, each keystroke a change of its own.
    void type_into(QLineEdit* field, const QString& text);
    // Replaces the field's text in one change, as a paste does.
    void paste_into(QLineEdit* field, const QString& text);
    void focus(QWidget* widget);

    // Drags a file from outside and drops it on the main window.
    void drop_file(const QString& path);

    // New File answered with `answer`.
    void new_file(const QString& answer = QStringLiteral("8"));

    // Keys sent as a burst with no delay between them: each key is sent while the handler of
    // the key before it still runs, in the first pause of the refresh that key asked for (or
    // at the next run of the event loop when it asked for none). Returns once every key has
    // been sent and handled.
    void send_in_pauses(const std::vector<KeySend>& keys);
    // One key for send_in_pauses: a named key, or each character of a text as it is typed.
    static KeySend key_to(QWidget* target, Qt::Key key,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static std::vector<KeySend> typed_into(QWidget* target, const QString& text);

    // Pointer events on the canvas, in drawing-area pixels.
    void press_canvas(Qt::MouseButton button, int x, int y);
    void move_canvas(Qt::MouseButtons buttons, int x, int y);

    RecordingHost host;
    std::unique_ptr<Startup> startup;

    // Rebuilds List1 as its focus does, selects `name` and presses Load File.
    void load_game_file(const QString& name);
    // The state of the window. The sprites are painted over the canvas first, so that a
    // tick of Timer1 between two snapshots makes no difference.
    WindowSnapshot snapshot();
    // Expects the window to be exactly as it was in `before`.
    void expect_unchanged(const WindowSnapshot& before);
    // The canvas image, with the sprites painted over it as the next tick would.
    QImage canvas_with_sprites();
    // How the canvas shows `level` once its sprites are painted.
    static QImage drawn_level(const Level& level);
    // A set of `count` levels that differ from each other, from a fresh level and, for
    // another `seed`, from the levels of that set: tiles, elevator, start and chickens.
    static LevelSet numbered_set(int count, int seed = 0);
    // Writes `set` into the game folder as a level file.
    void write_level_set(const QString& name, const LevelSet& set);

  private:
    QTemporaryDir m_root;
    QString m_original_folder;
};

} // namespace nestwright::testing
