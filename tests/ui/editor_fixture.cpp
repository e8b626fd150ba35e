#include "editor_fixture.h"

#include "level_canvas.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace nestwright::testing {

void EditorFixture::SetUp() {
    ASSERT_TRUE(m_root.isValid());
    ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("start")));
    ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("game")));
    m_original_folder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(start_folder()));
}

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
    startup = std::make_unique<Startup>(host);
    startup->open_main_window();
    return startup->main_window();
}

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

void EditorFixture::click(const char* name) { click(control<QWidget>(name)); }

void EditorFixture::type_into(QLineEdit* field, const QString& text) {
    focus(field);
    QTest::keyClicks(field, text);
}

void EditorFixture::paste_into(QLineEdit* field, const QString& text) {
    field->selectAll();
    field->insert(text);
}

void EditorFixture::focus(QWidget* widget) {
    editor().activateWindow();
    widget->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

void EditorFixture::new_file(const QString& answer) {
    host.prompt_answers.push_back(answer);
    click("Command5");
}

void EditorFixture::press_canvas(Qt::MouseButton button, int x, int y) {
    QTest::mousePress(editor().Picture1, button, {},
                      QPoint(x + LevelCanvas::kBorder, y + LevelCanvas::kBorder));
    QTest::mouseRelease(editor().Picture1, button, {},
                        QPoint(x + LevelCanvas::kBorder, y + LevelCanvas::kBorder));
}

void EditorFixture::move_canvas(Qt::MouseButtons buttons, int x, int y) {
    const QPointF local(x + LevelCanvas::kBorder, y + LevelCanvas::kBorder);
    QMouseEvent move(QEvent::MouseMove, local, editor().Picture1->mapToGlobal(local),
                     Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(editor().Picture1, &move);
}

} // namespace nestwright::testing
