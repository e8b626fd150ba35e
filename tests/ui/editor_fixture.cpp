/*
 * Runs a real editor window in a temporary folder, feeds it input and reads back its state for the
 * UI tests. SetUp makes the folders and moves the process into the start folder; start_editor then
 * opens the window over the recording host, and helpers that go through editor() can be used only
 * after that. Input is sent as Qt events or set on the controls, so the window's own handlers
 * react to it. For the checks, snapshot captures what the window holds, while drawn_level and
 * numbered_set make expected pictures and test data without a window.
 */
#include "tests/ui/editor_fixture.h"

#include "core/level_file.h"
#include "drawing/level_drawing.h"
#include "ui/level_canvas.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace nestwright::testing {

void EditorFixture::SetUp() {
    ASSERT_TRUE(m_root.isValid());
    ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("start")));
    ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("game")));
    // The working folder belongs to the whole process, so the old one is remembered before it is
    // changed and TearDown can put it back for the next test.
    m_original_folder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(start_folder()));
}

// The editor goes first, while its folders still exist, and events left behind by its closing are
// run next. The working folder is moved out last, before m_root removes the temporary folder,
// because Windows does not delete a folder that is some process's working folder.
void EditorFixture::TearDown() {
    startup.reset();
    QApplication::processEvents();
    QDir::setCurrent(m_original_folder);
}

void EditorFixture::write_game_folder_file(const QByteArray& bytes) {
    QFile file(QDir(start_folder()).filePath(QStringLiteral("hatchrun.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void EditorFixture::write_game_file(const QString& name, const QByteArray& bytes) {
    QFile file(game_path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(bytes);
}

// A file that cannot be opened gives the same empty result as an empty file, so a test that needs
// to tell them apart has to check for existence itself.
QByteArray EditorFixture::read_game_file(const QString& name) const {
    QFile file(game_path(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

Form1* EditorFixture::start_editor() {
    if (!QFile::exists(QDir(start_folder()).filePath(QStringLiteral("hatchrun.txt")))) {
        write_game_folder_file(game_folder().toLocal8Bit() + "\r\n");
    }
    // The editor starts in its start folder, also when an earlier start left the game folder
    // as the working folder.
    QDir::setCurrent(start_folder());
    startup = std::make_unique<Startup>(host);
    startup->open_main_window();
    return startup->main_window();
}

// There is no null reference to return, so a missing window is reported and then ends the whole
// test program, not just the current test.
Form1& EditorFixture::editor() {
    if (!startup || !startup->main_window()) {
        ADD_FAILURE() << "the main window is not open";
        std::abort();
    }
    return *startup->main_window();
}

void EditorFixture::click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The name must be the object name of a widget in the main window: control reports a missing one
// but still returns null.
void EditorFixture::click(const char* name) {
    click(control<QWidget>(name));
}

void EditorFixture::type_into(QLineEdit* field, const QString& text) {
    focus(field);
    QTest::keyClicks(field, text);
}

void EditorFixture::paste_into(QLineEdit* field, const QString& text) {
    field->selectAll();
    // The selection makes insert replace the old text instead of adding to it. The field is not
    // given the focus here.
    field->insert(text);
}

void EditorFixture::focus(QWidget* widget) {
    // Focus set while the window is still inactive arrives later as a window activation,
    // which the window's focus handlers rightly ignore: activate it first.
    if (QApplication::activeWindow() != &editor()) {
        editor().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor()));
    }
    // With the mouse as the reason QLineEdit does not select its text by itself, as it does for
    // the Tab key, so keys typed next go in at the cursor.
    widget->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

void EditorFixture::drop_file(const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // Qt drops only on a widget that accepted the drag, but an event sent by hand skips that rule,
    // so acceptance is checked before the drop is sent. Both events point to `data`, which
    // outlives them because sendEvent returns only after the handler has.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor(), &dropped);
}

void EditorFixture::new_file(const QString& answer) {
    // Queued before the click, because the prompt is shown and answered while the click is still
    // being handled.
    host.prompt_answers.push_back(answer);
    click("Command5");
}

namespace {
// Sends the keys of a burst one by one, each from an event posted before the key before it is
// sent, so that the handler of that key finds it pending when it next lets events run.
class KeyBurst : public QObject {
  public:
    // Keeps a reference to the list, not a copy, so the list has to outlive the burst.
    explicit KeyBurst(const std::vector<std::function<void()>>& keys) : m_keys(keys) {}
    void start() { post_next(); }
    bool done() const { return m_handled == m_keys.size(); }

  protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        // Taken before post_next raises m_posted. Only one event is pending at a time, so the last
        // one posted is the one being handled. With three keys, the first event takes key 0 and
        // posts the second; if the handler of key 0 lets events run, key 1 is sent inside it, and
        // so on.
        const std::size_t key = m_posted - 1;
        post_next();
        m_keys[key]();
        // Counted after the key's handler has returned, so done() also waits for the outer
        // handlers of a nested burst.
        ++m_handled;
        return true;
    }

  private:
    void post_next() {
        if (m_posted < m_keys.size()) {
            ++m_posted;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        }
    }

    const std::vector<std::function<void()>>& m_keys;
    std::size_t m_posted = 0;
    std::size_t m_handled = 0;
};
} // namespace

void EditorFixture::send_in_pauses(const std::vector<KeySend>& keys) {
    KeyBurst burst(keys);
    burst.start();
    // One pass may return before the last key has been handled, so it is repeated until all are.
    // An empty list is done at once.
    while (!burst.done()) {
        QCoreApplication::processEvents();
    }
}

KeySend EditorFixture::key_to(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    return [target, key, modifiers] { QTest::keyClick(target, key, modifiers); };
}

std::vector<KeySend> EditorFixture::typed_into(QWidget* target, const QString& text) {
    std::vector<KeySend> keys;
    for (const QChar c : text) {
        // toLatin1 gives 0 for a character outside Latin-1, so `text` has to keep to that range.
        const char character = c.toLatin1();
        keys.push_back([target, character] { QTest::keyClick(target, character); });
    }
    return keys;
}

void EditorFixture::press_canvas(Qt::MouseButton button, int x, int y) {
    QTest::mousePress(editor().Picture1, button, {},
                      QPoint(x + LevelCanvas::kBorder, y + LevelCanvas::kBorder));
    QTest::mouseRelease(editor().Picture1, button, {},
                        QPoint(x + LevelCanvas::kBorder, y + LevelCanvas::kBorder));
}

void EditorFixture::move_canvas(Qt::MouseButtons buttons, int x, int y) {
    const QPointF local(x + LevelCanvas::kBorder, y + LevelCanvas::kBorder);
    // Built by hand so that the move carries the buttons held during a drag. The button that
    // caused the event is none, as for every mouse move.
    QMouseEvent move(QEvent::MouseMove, local, editor().Picture1->mapToGlobal(local), Qt::NoButton,
                     buttons, Qt::NoModifier);
    QApplication::sendEvent(editor().Picture1, &move);
}

void EditorFixture::load_game_file(const QString& name) {
    QListWidget* list = editor().List1;
    // The list is rebuilt first, so that a file written after the window opened can be found in
    // it.
    editor().show_files();
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString() << " is not listed";
    list->setCurrentItem(found.front());
    click("Command1");
}

WindowSnapshot EditorFixture::snapshot() {
    Form1& form = editor();
    WindowSnapshot shot;
    shot.set = form.level_set();
    shot.current_level = form.current_level;
    shot.set_loaded = form.set_loaded;
    shot.timer_active = form.Timer1->isActive();
    // Entries are keyed by object name, so controls that share a name, or have none, would also
    // share one entry.
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        shot.texts.insert(label->objectName(), label->text());
    }
    for (const QLineEdit* field : form.findChildren<QLineEdit*>()) {
        shot.texts.insert(field->objectName(), field->text());
        shot.enabled.insert(field->objectName(), field->isEnabled());
    }
    for (const QPushButton* button : form.findChildren<QPushButton*>()) {
        shot.enabled.insert(button->objectName(), button->isEnabled());
    }
    shot.canvas = canvas_with_sprites();
    return shot;
}

void EditorFixture::expect_unchanged(const WindowSnapshot& before) {
    const WindowSnapshot now = snapshot();
    EXPECT_TRUE(now.set == before.set) << "the level set changed";
    EXPECT_EQ(now.current_level, before.current_level);
    EXPECT_EQ(now.set_loaded, before.set_loaded);
    EXPECT_EQ(now.timer_active, before.timer_active);
    EXPECT_EQ(now.texts, before.texts);
    EXPECT_EQ(now.enabled, before.enabled);
    EXPECT_TRUE(now.canvas == before.canvas) << "the canvas changed";
}

QImage EditorFixture::canvas_with_sprites() {
    // This paints on the window's own canvas, not on a copy. The image returned shares its pixels
    // only until one side is written to, so later repaints do not alter it.
    editor().extra_blobs();
    return editor().Picture1->image();
}

// Calls the drawing functions directly, so a comparison with it tests what the window passes to
// them and when, not the functions themselves. The grid is painted first because the sprites lie
// on top of it.
QImage EditorFixture::drawn_level(const Level& level) {
    QImage image(kDrawingWidth, kDrawingHeight, kDrawingFormat);
    paint_grid(image, Pictures::built_in(), level);
    paint_sprites(image, Pictures::built_in(), level);
    return image;
}

LevelSet EditorFixture::numbered_set(int count, int seed) {
    LevelSet set;
    set.levels.resize(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
        Level& level = set.level(k);
        // Everything that varies in a level follows from n. Level 5 of seed 1 has n = 12: tile
        // code 1 at row index 12 and column index 12, an egg at 17 and 15, elevator 13, start 13,
        // 13 and the first chicken at 13, 13. Seeds shift the sequence by 7, so level 8 of seed 0
        // equals level 1 of seed 1; compare levels of the same number.
        const int n = k + 7 * seed;
        for (int column = 1; column <= kColumns; ++column) {
            level.grid[kRows - 1][column - 1] = tile::wall;
        }
        level.grid[n % 26][n % 20] = static_cast<TileCode>(n % 6 + 1);
        level.grid[(n + 5) % 26][(n + 3) % 20] = tile::egg;
        level.elevator = static_cast<std::uint8_t>(n % 19 + 1);
        level.start_x = static_cast<std::int16_t>(n % 150 + 1);
        level.start_y = static_cast<std::int16_t>(n % 200 + 1);
        level.chickens[0] = {static_cast<std::uint8_t>(n % 20 + 1),
                             static_cast<std::uint8_t>(n % 27 + 1)};
        level.chickens[3] = {7, static_cast<std::uint8_t>(n % 25 + 2)};
    }
    return set;
}

void EditorFixture::write_level_set(const QString& name, const LevelSet& set) {
    write_game_file(name, QByteArray::fromStdString(level_file_text(set)));
}

} // namespace nestwright::testing
