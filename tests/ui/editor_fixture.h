// A fixture that runs the real editor window offscreen in a folder of its own: a start
// folder holding hatchrun.txt and a game folder it names.
#pragma once

#include "form1.h"
#include "recording_host.h"
#include "startup.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace nestwright::testing {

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

    template <typename Widget>
    Widget* control(const char* name) {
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

    // New File answered with `answer`.
    void new_file(const QString& answer = QStringLiteral("8"));

    // Pointer events on the canvas, in drawing-area pixels.
    void press_canvas(Qt::MouseButton button, int x, int y);
    void move_canvas(Qt::MouseButtons buttons, int x, int y);

    RecordingHost host;
    std::unique_ptr<Startup> startup;

  private:
    QTemporaryDir m_root;
    QString m_original_folder;
};

} // namespace nestwright::testing
