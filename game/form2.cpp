/*
 * Asks for the game folder in a fixed-size window and stores the answer on disk. The constructor
 * builds the widgets, then fills in the given text. The button, or Enter in the field, leads to
 * Command1_Click, which emits folderConfirmed and closes only after a successful write; otherwise
 * the dialog stays open.
 */
#include "game/form2.h"

#include "desktop/host.h"
#include "desktop/look.h"
#include "desktop/twips.h"
#include "desktop/window_placement.h"
#include "game/game_folder_file.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nestwright {

// Without a parent the window belongs to its creator, and `host` must outlive it, since only a
// reference is kept. CustomizeWindowHint drops the default title bar controls; no close button is
// asked for.
Form2::Form2(Host& host, const QString& folder_text)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      m_host(host) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral(" Welcome to Hatchrun Level Designer"));
    setFixedSize(twips(5730), twips(3315));
    keep_editor_font(*this);
    build_layout();
    // Text1 is null until build_layout has run, so this must come after it.
    Text1->setText(folder_text);
    centre_on_screen();
}

void Form2::build_layout() {
    const QFont label_font = sans_serif_font(9.75);

    Label1 = new QLabel(
        QStringLiteral("    Since this is the first time you have run the Hatchrun level Designer, "
                       "you must fill in the box below with the path where your copy of Hatchrun "
                       "is located. If you are not sure where that is then, then use the wonders "
                       "of multitasking to go and find out."),
        this);
    Text1 = new QLineEdit(this);
    Label2 = new QLabel(
        QStringLiteral("   If you change the location of the Hatchrun program, then simply edit "
                       "the 'HATCHRUN.TXT' file in your level editor folder. See 'Readme.txt' for "
                       "more info on the Level Editor and how to use it."),
        this);
    Command1 = new QPushButton(QStringLiteral("Okay, Okay let me use the editor now!"), this);

    for (QLabel* label : {Label1, Label2}) {
        label->setWordWrap(true);
        label->setFont(label_font);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Command1->setObjectName(QStringLiteral("Command1"));

    // Read as left, top, width and height, the rows fit the window without overlapping: the button
    // ends at 2880 + 375 = 3255 of 3315 twips.
    Label1->setGeometry(twips_rect(120, 120, 5535, 1215));
    Text1->setGeometry(twips_rect(360, 1440, 5055, 285));
    Label2->setGeometry(twips_rect(120, 1800, 5535, 975));
    Command1->setGeometry(twips_rect(120, 2880, 5535, 375));

    setTabOrder(Text1, Command1);
    Text1->setFocus();
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    // Enter in the field presses the button, as in a dialog with a default button.
    connect(Text1, &QLineEdit::returnPressed, Command1, &QPushButton::click);
}

void Form2::centre_on_screen() {
    centre_by_outer_size(*this);
}

void Form2::Command1_Click() {
    const QString path = QDir::current().absoluteFilePath(kGameFolderFileName);
    const QString error = write_game_folder_file(path, Text1->text());
    if (!error.isEmpty()) {
        // The two-argument arg() fills both places in one pass, so a path containing "%2" is shown
        // unchanged.
        m_host.show_message(this,
                            QStringLiteral("Cannot write %1\r\n%2\r\nThe editor needs to keep the "
                                           "game folder in that file; check that the folder "
                                           "can be written to and try again.")
                                .arg(QDir::toNativeSeparators(path), error),
                            QStringLiteral("Unable to save the game folder"));
        return;
    }
    // Emitted before close(): a directly connected slot has then finished, and a window it opened
    // keeps this one from being the last to close.
    emit folderConfirmed();
    close();
}

} // namespace nestwright
