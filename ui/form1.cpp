#include "ui/form1.h"

#include "core/level_file.h"
#include "desktop/host.h"
#include "desktop/twips.h"
#include "game/game_folder_file.h"
#include "ui/level_canvas.h"
#include "ui/small_widgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <system_error>

namespace nestwright {

Form1::Form1(Host& host)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_host(host) {
    build_layout();
    connect_handlers();
    add_history();
    add_key_actions();
    setAcceptDrops(true);
    m_version_text = Text2->text();
}

Form1::~Form1() = default;

Form1::LoadStep Form1::load_step() {
    if (!QFileInfo::exists(kGameFolderFileName)) {
        return LoadStep::no_game_folder_file;
    }
    const GameFolderRead read = read_game_folder_file(kGameFolderFileName);
    m_folder_text_read = folder_text(read.folder);
    const std::filesystem::path folder =
        read.ok ? game_folder_path(read.folder) : std::filesystem::path();
    // Made absolute before it is entered, since a relative folder text is taken from the
    // start folder. An empty path fails here, and enter_game_folder refuses it.
    std::error_code unnamed;
    const std::filesystem::path folder_path = std::filesystem::absolute(folder, unnamed);
    const QString problem = read.ok ? enter_game_folder(folder)
                                    : QStringLiteral("It cannot be read: %1").arg(read.error);
    if (!problem.isEmpty()) {
        message(QStringLiteral("The game folder in %1 cannot be used:\r\n%2\r\n%3\r\n"
                               "Please type the folder where Hatchrun is installed.")
                    .arg(QDir::current().absoluteFilePath(kGameFolderFileName),
                         read.folder.isEmpty() ? QStringLiteral("(no folder)")
                                               : folder_text_excerpt(m_folder_text_read),
                         problem),
                QStringLiteral("Game folder not found"));
        return LoadStep::unusable_game_folder;
    }
    m_game_folder = folder_path;
    current_tool = tile::wall;
    set_loaded = false;
    centre_on_screen();
    set_version_x100(m_set, 102.0f);
    draw_it();
    show_files();
    // Without this the first control that takes the Tab focus, the file list, would get
    // it on showing: widened, and with no focus change left to refresh it on the first click.
    Picture1->setFocus(Qt::OtherFocusReason);
    show();
    return LoadStep::shown;
}

void Form1::message(const QString& text, const QString& title, const QString& notes) {
    m_host.show_message(this, text, title_or_application(title), notes, DetailPlace::under_text);
}

void Form1::closeEvent(QCloseEvent* event) {
    QFile::remove(QString::fromLatin1(kTestFileName)); // errors ignored: closing goes on
    close_level_overview();
    event->accept();
}

void Form1::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // Presses that a control passed up unhandled (Frame6, Label3, Label6) are no click on
    // the bare background.
    if (!childAt(event->position().toPoint())) {
        background_click();
    }
}

void Form1::background_click() {
    Picture1->setFocus(Qt::MouseFocusReason);
}

namespace {
// Focus that moves to another window (a message box, another program) and back is not a
// focus change within the window: VB-style got and lost focus handlers ignore it.
bool moves_within_window(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
} // namespace

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A frame reacts to a press on itself only, not to one passed up by a label in it.
        const auto* pressed = qobject_cast<const QWidget*>(watched);
        const bool on_frame_itself =
            pressed && !pressed->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (((watched == Frame1 || watched == Frame2 || watched == Frame3 || watched == Frame4 ||
              watched == Frame5) &&
             on_frame_itself) ||
            watched == Label1 || watched == Label2 || watched == Label4 || watched == Label5) {
            background_click();
        }
        break;
    }
    case QEvent::ShortcutOverride:
        // A text field claims Ctrl+Z and Ctrl+Y for its own text history; with nothing in it
        // to take back, they go to the set's history as everywhere else.
        if (auto* field = qobject_cast<QLineEdit*>(watched);
            field && field_history_key(field, *static_cast<QKeyEvent*>(event))) {
            event->ignore(); // not the field's: the window's undo and redo actions take it
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (moves_within_window(event)) {
            if (watched == List1) {
                List1_GotFocus();
            } else if (watched == Text3) {
                Text3_GotFocus();
            } else if (watched == Text2) {
                Text2_GotFocus();
            }
        }
        break;
    case QEvent::FocusOut:
        if (moves_within_window(event)) {
            if (watched == List1) {
                List1_LostFocus();
            } else if (watched == Text3) {
                Text3_LostFocus();
            } else if (watched == Text2) {
                Text2_LostFocus();
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::keyPressEvent(QKeyEvent* event) {
    // Keys that no control took come up here; a text field and the file list pass up some
    // they do not use (Page Up in a field), which are still theirs (key_reaches).
    if (!window_key(*event)) {
        QWidget::keyPressEvent(event);
    }
}

bool Form1::field_history_key(QLineEdit* field, const QKeyEvent& key) {
    const QKeyCombination pressed = key.keyCombination();
    const bool undo_key = pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_Z);
    const bool redo_key =
        pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
        pressed == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
    return (undo_key && !field->isUndoAvailable()) || (redo_key && !field->isRedoAvailable());
}

void Form1::List1_GotFocus() {
    show_files();
    List1->resize(twips(2000), List1->height());
    Frame3->resize(150, Frame3->height());
    Frame3->raise();
}

void Form1::List1_LostFocus() {
    List1->resize(twips(855), List1->height());
    Frame3->resize(71, Frame3->height());
}

void Form1::Text3_GotFocus() {
    Frame4->move(405, Frame4->y());
    Frame4->resize(170, Frame4->height());
    Text3->resize(twips(2300), Text3->height());
    Command3->move(twips(1250), Command3->y());
    Frame4->raise();
}

void Form1::Text3_LostFocus() {
    Frame4->move(480, Frame4->y());
    Frame4->resize(97, Frame4->height());
    Text3->resize(twips(1215), Text3->height());
    Command3->move(twips(120), Command3->y());
}

void Form1::Image1_Click() {
    message(QStringLiteral("Hatchrun Nestwright, the level editor for Hatchrun\r\n"
                           "This version is for use with Hatchrun up to version V1.02\r\n"
                           "Comments and suggestions are welcome: see \"Reporting problems\" in "
                           "the README."),
            QStringLiteral("About:"), about_keys_text());
}

void Form1::add_history() {
    // Its keys, Ctrl+Z and the redo keys, are among the window's keys (form1_keys.cpp).
    m_history = std::make_unique<EditHistory>(static_cast<HistoryTarget&>(*this));
}

namespace {
// The one local file a drag carries, or an empty text.
QString dragged_file(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().front().isLocalFile()) {
        return {};
    }
    return data->urls().front().toLocalFile();
}
} // namespace

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (!dragged_file(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void Form1::dropEvent(QDropEvent* event) {
    const QString file = dragged_file(event->mimeData());
    if (file.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    load_dropped_file(file);
}

void Form1::load_dropped_file(const QString& file) {
    load_file(file);
}

void Form1::connect_handlers() {
    for (QObject* clickable : std::initializer_list<QObject*>{
             Frame1, Frame2, Frame3, Frame4, Frame5, Label1, Label2, Label4, Label5}) {
        clickable->installEventFilter(this);
    }
    for (QObject* focusable : std::initializer_list<QObject*>{List1, Text3, Text2}) {
        focusable->installEventFilter(this);
    }
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        if (field != Text2 && field != Text3) {
            field->installEventFilter(this);
        }
    }
    connect(Image1, &ClickablePicture::clicked, this, &Form1::Image1_Click);

    connect(Picture1, &LevelCanvas::pressed, this, &Form1::Picture1_MouseDown);
    connect(Picture1, &LevelCanvas::moved, this, &Form1::Picture1_MouseMove);
    connect(Picture1, &LevelCanvas::released, this, &Form1::Picture1_MouseUp);
    connect(Picture1, &LevelCanvas::hovered, this, &Form1::Picture1_Hover);
    connect(Picture1, &LevelCanvas::wheel_turned, this, &Form1::Picture1_Wheel);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { press_button(Command1); });
    connect(Timer1, &QTimer::timeout, this, &Form1::extra_blobs);
    for (const Tool& tool : m_tools) {
        connect(tool.picture, &ClickablePicture::clicked, this,
                [this, &tool] { tool_picture_click(tool); });
        connect(tool.option, &QRadioButton::clicked, this,
                [this, &tool] { tool_option_click(tool); });
        if (kTiles[tool.code].needs_notice) {
            tool.option->set_before_choice([this, &tool] { show_hidden_notice_once(tool.code); });
        }
    }

    for (const ChickenField& chicken : m_chicken_fields) {
        connect(chicken.field, &QLineEdit::textChanged, this,
                [this, &chicken] { chicken_field_change(chicken); });
    }
    connect(Text7, &QLineEdit::textChanged, this, &Form1::Text7_Change);
    connect(manx, &QLineEdit::textChanged, this, &Form1::manx_Change);
    connect(many, &QLineEdit::textChanged, this, &Form1::many_Change);

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &Form1::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &Form1::Command9_Click);
}

} // namespace nestwright
