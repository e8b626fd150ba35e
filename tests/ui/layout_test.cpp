// The main window and the first-run dialog laid out control by control, the widening of the
// file list and the save name field, and the background clicks that hand the focus to the
// canvas.
#include "tests/ui/editor_fixture.h"

#include "core/level_file.h"
#include "ui/level_canvas.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>

namespace nestwright::testing {
namespace {

// Controls inside frames, and the dialog, are placed in twips: 15 to a pixel.
int pixels_of_twips(int value) {
    // Dividing by 15.0 keeps the fraction for lround, which rounds to the nearest pixel: a top of
    // 3280 twips is 218.67 and becomes 219, where integer division would give 218.
    return static_cast<int>(std::lround(value / 15.0));
}

// Captions are compared character for character, so a run of spaces is given as a count that can
// be read off the table.
QString blanks(int count) {
    return QString(count, QLatin1Char(' '));
}

// The caption or text a control shows.
QString shown_text(const QWidget* widget) {
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
        return frame->title();
    }
    // QAbstractButton is the common base of push buttons and radio buttons, so this one cast
    // serves both kinds in the tables.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
        return field->text();
    }
    // The file list and the canvas end up here. The null QString compares equal to the empty text
    // their rows expect.
    return {};
}

// One expected row of a layout table. The strings are not owned, so they must outlive the row; the
// tables pass string literals.
struct ControlLayout {
    const char* name;
    const char* parent; // the window or a frame
    const char* kind;   // the Qt class the control is
    QRect place;        // pixels on the window, twips inside a frame and on the dialog
    QString text;
    // Compared with isEnabled(), which is also false for a control inside a disabled frame.
    bool enabled;
};

// Converts position and size each on its own, so every edge is rounded separately. Text7 at {480,
// 3280, 375, 285} twips is expected at {32, 219, 25, 19} pixels.
QRect in_pixels(const ControlLayout& control, bool twips) {
    if (!twips) {
        return control.place;
    }
    return QRect(pixels_of_twips(control.place.x()), pixels_of_twips(control.place.y()),
                 pixels_of_twips(control.place.width()), pixels_of_twips(control.place.height()));
}

// Checks one control against its row. The fatal assertions leave only this helper, so a missing
// control is reported under its name and the caller's loop goes on to the next row.
void expect_laid_out(const QWidget& window, const ControlLayout& expected, bool twips) {
    SCOPED_TRACE(expected.name);
    const auto* widget = window.findChild<QWidget*>(QLatin1String(expected.name));
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->parentWidget(), nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), QLatin1String(expected.parent));
    // inherits() accepts derived classes too, which lets a row name a base class, as Picture1 does
    // with QWidget.
    EXPECT_TRUE(widget->inherits(expected.kind)) << widget->metaObject()->className();
    // geometry() is relative to the parent widget, so the place of a control in a frame counts
    // from the frame's corner, not the window's.
    EXPECT_EQ(widget->geometry(), in_pixels(expected, twips));
    EXPECT_EQ(shown_text(widget), expected.text);
    EXPECT_EQ(widget->isEnabled(), expected.enabled);
    // isVisible() is true only when the ancestors are shown as well, so the window has to be on
    // show before this is called.
    EXPECT_TRUE(widget->isVisible());
}

// Builds the expected state of the window just after a start, before a file is loaded or created:
// the level buttons and the start position fields are disabled and the version field reads V1.02.
// Rows whose parent is Form1 are in pixels, the others in twips. A control added to the window or
// to a frame needs a row here, because the test also compares the number of controls.
std::vector<ControlLayout> window_controls() {
    const QString x_y = QStringLiteral("X") + blanks(17) + QStringLiteral("Y");
    std::vector<ControlLayout> controls = {
        {"Frame3", "Form1", "QGroupBox", {0, 0, 71, 110}, "Load File:", true},
        {"Frame2", "Form1", "QGroupBox", {0, 110, 71, 137}, "File Details:", true},
        {"Frame1", "Form1", "QGroupBox", {0, 248, 71, 129}, "Tools:", true},
        {"Command8", "Form1", "QPushButton", {0, 380, 70, 49}, "Test Level", false},
        {"Picture1", "Form1", "QWidget", {72, 0, 404, 409}, "", true},
        {"Image1", "Form1", "QLabel", {72, 412, 404, 17}, "", true},
        {"Frame5", "Form1", "QGroupBox", {480, 0, 97, 243}, "Object Positions", true},
        {"Frame6", "Form1", "QGroupBox", {480, 243, 97, 57}, "Start Position", true},
        {"Command6", "Form1", "QPushButton", {488, 302, 81, 17}, "Copy Level", false},
        {"Command7", "Form1", "QPushButton", {488, 318, 81, 17}, "Paste Level", false},
        {"Command9",
         "Form1",
         "QPushButton",
         {488, 334, 81, 27},
         blanks(3) + QStringLiteral("Insert New") + blanks(12) + QStringLiteral("Level"),
         false},
        {"Frame4", "Form1", "QGroupBox", {480, 364, 97, 65}, "Save File:", true},

        {"List1", "Frame3", "QListWidget", {120, 200, 855, 840}, "", true},
        {"Command1", "Frame3", "QPushButton", {120, 1080, 855, 255}, "Load File", true},
        {"Command5", "Frame3", "QPushButton", {120, 1320, 855, 255}, "New File", true},

        {"Label1", "Frame2", "QLabel", {120, 240, 855, 255}, "", true},
        {"Label2", "Frame2", "QLabel", {120, 480, 855, 255}, "", true},
        {"Text2", "Frame2", "QLineEdit", {240, 840, 615, 285}, "V1.02", true},
        {"Command2", "Frame2", "QPushButton", {120, 1200, 855, 375}, "Previous", true},
        {"Command4", "Frame2", "QPushButton", {120, 1560, 855, 375}, "Next", true},

        {"Option1", "Frame1", "QRadioButton", {120, 240, 495, 195}, "", true},
        {"Option2", "Frame1", "QRadioButton", {120, 480, 495, 255}, "", true},
        {"Option3", "Frame1", "QRadioButton", {120, 720, 495, 255}, "", true},
        {"Option4", "Frame1", "QRadioButton", {120, 960, 495, 255}, "", true},
        {"Option6", "Frame1", "QRadioButton", {120, 1320, 495, 210}, "", true},
        {"Option7", "Frame1", "QRadioButton", {120, 1560, 495, 195}, "", true},
        {"wall", "Frame1", "QLabel", {600, 240, 300, 225}, "", true},
        {"egg", "Frame1", "QLabel", {600, 480, 300, 225}, "", true},
        {"seed", "Frame1", "QLabel", {600, 720, 300, 225}, "", true},
        {"ladder", "Frame1", "QLabel", {600, 960, 300, 225}, "", true},
        {"hwall", "Frame1", "QLabel", {600, 1320, 300, 225}, "", true},
        {"sladder", "Frame1", "QLabel", {600, 1560, 300, 225}, "", true},

        {"Label4", "Frame5", "QLabel", {360, 240, 735, 255}, "Chickens:", true},
        {"Label5", "Frame5", "QLabel", {240, 480, 975, 255}, x_y, true},
        {"Label3", "Frame5", "QLabel", {360, 3080, 735, 255}, "Elevator:", true},
        {"Text7", "Frame5", "QLineEdit", {480, 3280, 375, 285}, "0", true},

        {"Label6", "Frame6", "QLabel", {240, 240, 975, 255}, x_y, true},
        {"manx", "Frame6", "QLineEdit", {120, 480, 495, 285}, "0", false},
        {"many", "Frame6", "QLineEdit", {840, 480, 495, 285}, "0", false},

        {"Text3", "Frame4", "QLineEdit", {120, 240, 1215, 285}, "Output File.txt", true},
        {"Command3", "Frame4", "QPushButton", {120, 600, 1215, 255}, "Save File", true},
    };
    // The chicken rows, X field first.
    const std::array<std::pair<const char*, const char*>, 8> chickens{{{"Text1", "Text4"},
                                                                       {"Text5", "Text6"},
                                                                       {"Text11", "Text10"},
                                                                       {"Text9", "Text8"},
                                                                       {"Text15", "Text14"},
                                                                       {"Text13", "Text12"},
                                                                       {"Text19", "Text18"},
                                                                       {"Text17", "Text16"}}};
    // The rows come in pairs, 240 twips apart within a pair and 360 from one pair to the next, so
    // the tops are listed rather than computed. The order must match the chickens array, since one
    // index reads both.
    const std::array<int, 8> tops{720, 960, 1320, 1560, 1920, 2160, 2520, 2760};
    for (std::size_t k = 0; k < chickens.size(); ++k) {
        // The X field stands 8 pixels from the frame's left edge (120 twips) and the Y field 64
        // (960 twips), both with the same top.
        controls.push_back(
            {chickens[k].first, "Frame5", "QLineEdit", {120, tops[k], 375, 285}, "0", true});
        controls.push_back(
            {chickens[k].second, "Frame5", "QLineEdit", {960, tops[k], 375, 285}, "0", true});
    }
    return controls;
}

class LayoutTest : public EditorFixture {
  protected:
    void SetUp() override {
        // The base fixture is set up before the editor starts. If the start fails, the fatal
        // assertion in SetUp keeps GoogleTest from running the test body, so the tests use
        // editor() without checking it.
        EditorFixture::SetUp();
        ASSERT_NE(start_editor(), nullptr);
    }
};

TEST_F(LayoutTest, EveryControlOfTheMainWindowIsInPlace) {
    std::vector<ControlLayout> controls = window_controls();
    for (const ControlLayout& control : controls) {
        // Only direct children of Form1 are given in pixels. The string_view compares the
        // characters; comparing the bare pointers would not.
        expect_laid_out(editor(), control, std::string_view(control.parent) != "Form1");
    }
    // Nothing else is a control of its own: the table names every one.
    int named = 0;
    // findChildren descends through all levels, so it also returns the inner parts of controls,
    // such as the list's viewport. Only widgets directly on the window or in a group box are
    // counted, which is what the table lists.
    for (const QWidget* child : editor().findChildren<QWidget*>()) {
        if (child->parentWidget() == &editor() ||
            qobject_cast<const QGroupBox*>(child->parentWidget())) {
            ++named;
        }
    }
    EXPECT_EQ(named, static_cast<int>(controls.size()));
}

TEST_F(LayoutTest, WindowIsAFixedCentredWindowWithACloseBoxOnly) {
    Form1& form = editor();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Hatchrun Nestwright V1.2"));
    EXPECT_EQ(form.size(), QSize(579, 429));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    // The button hints are separate bits and can be tested singly. The window type is a value
    // spread over several bits, so it is masked out and compared as a whole.
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // A tool window would have no taskbar button to restore it from.
    EXPECT_NE(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(form.windowIcon().isNull());

    // Centred from its outer size; the frame is only known once the window is shown, so
    // the window may stand off by the frame's width.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect outer = form.frameGeometry();
    // Half the difference between outer and inner size is the allowance on each axis. Where the
    // platform adds no frame it is zero, and the one extra pixel below covers the integer rounding
    // of the centres.
    const int frame_width = (outer.width() - form.width()) / 2;
    const int frame_height = (outer.height() - form.height()) / 2;
    EXPECT_LE(std::abs(outer.center().x() - screen.center().x()), frame_width + 1);
    EXPECT_LE(std::abs(outer.center().y() - screen.center().y()), frame_height + 1);

    auto* timer = control<QTimer>("Timer1");
    ASSERT_NE(timer, nullptr);
    // The timer is set to repeat every half second, but it must not be running yet when the editor
    // has only just started.
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());
}

TEST_F(LayoutTest, ControlsHaveTheirLook) {
    auto* tools = control<QGroupBox>("Frame1");
    EXPECT_EQ(tools->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(tools->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Setting the palette does not by itself make Qt fill a child widget with its window colour;
    // this flag does, so both are checked.
    EXPECT_TRUE(tools->autoFillBackground());
    for (const char* option : {"Option1", "Option2", "Option3", "Option4", "Option6", "Option7"}) {
        EXPECT_EQ(control<QRadioButton>(option)->palette().color(QPalette::Window),
                  QColor(Qt::black))
            << option;
        // The right side is true for Option1 alone, so the test requires that option to be checked
        // at the start and the other five to be clear.
        EXPECT_EQ(control<QRadioButton>(option)->isChecked(), std::string_view(option) == "Option1")
            << option;
    }

    auto* test_level = control<QPushButton>("Command8");
    EXPECT_TRUE(test_level->font().bold());
    EXPECT_TRUE(test_level->font().underline());
    // pointSizeF() keeps the fraction that the integer pointSize() would lose.
    EXPECT_DOUBLE_EQ(test_level->font().pointSizeF(), 8.25);
    EXPECT_EQ(test_level->palette().color(QPalette::Button), QColor(255, 0, 0));

    for (const char* boxed : {"Label1", "Label2"}) {
        EXPECT_EQ(control<QLabel>(boxed)->frameShape(), QFrame::Box) << boxed;
        EXPECT_EQ(control<QLabel>(boxed)->alignment(), Qt::AlignCenter) << boxed;
    }
    for (const char* centred : {"Text2", "Text7"}) {
        // Only the horizontal flag is tested because a line edit's alignment also carries a
        // vertical one. The boxed labels above are compared with AlignCenter, which covers both
        // directions.
        EXPECT_TRUE(control<QLineEdit>(centred)->alignment().testFlag(Qt::AlignHCenter)) << centred;
    }
    EXPECT_EQ(control<QListWidget>("List1")->selectionMode(), QAbstractItemView::SingleSelection);
}

// The frame, inner control and button widths while a field has the focus and after it.
struct WidthsCase {
    const char* field;
    const char* frame;
    // Pixels on the window, like frame_width; the two members ending in _twips are measured inside
    // the frame.
    int frame_left;
    int frame_width;
    int field_width_twips;
    const char* button; // moved with the field, or null
    int button_left_twips;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WidthsCase. It is used for both halves of the pair when a parameter is printed.
void PrintTo(const WidthsCase& widths, std::ostream* out) {
    *out << widths.field << " in " << widths.frame;
}

// The parameter holds the same field twice: first the widths with the focus, then those without
// it.
class WideningTest : public LayoutTest,
                     public ::testing::WithParamInterface<std::pair<WidthsCase, WidthsCase>> {
  protected:
    void expect_widths(const WidthsCase& expected) {
        // The frame width in the trace tells a failure in the wide state from one in the narrow
        // state, for instance 150 from 71.
        SCOPED_TRACE(expected.frame_width);
        QWidget* frame = control<QWidget>(expected.frame);
        QWidget* field = control<QWidget>(expected.field);
        EXPECT_EQ(frame->x(), expected.frame_left);
        EXPECT_EQ(frame->width(), expected.frame_width);
        // Inner widths go through the same rounding as the layout tables: 2000 twips are expected
        // as 133 pixels and 855 as 57.
        EXPECT_EQ(field->width(), pixels_of_twips(expected.field_width_twips));
        if (expected.button) {
            EXPECT_EQ(control<QWidget>(expected.button)->x(),
                      pixels_of_twips(expected.button_left_twips));
        }
    }
};

TEST_P(WideningTest, FieldWidensWithTheFocusAndNarrowsWithoutIt) {
    const auto& [wide, narrow] = GetParam();
    QWidget* frame = control<QWidget>(wide.frame);
    QWidget* field = control<QWidget>(wide.field);
    const int frame_top = frame->y();
    const int frame_height = frame->height();
    const QRect field_place = field->geometry();
    // The field must start narrow, otherwise the widening checked below would prove nothing.
    expect_widths(narrow);
    // Taken before the focus moves and compared at the very end, so the whole round trip of
    // widening and narrowing has to leave the window as it was.
    const WindowSnapshot before = snapshot();

    focus(field);
    ASSERT_TRUE(field->hasFocus());
    expect_widths(wide);
    // The widened frame lies over the canvas and is drawn above it.
    const QPoint over_canvas = wide.frame_left < 72
                                   ? QPoint(wide.frame_left + wide.frame_width - 3, frame_top + 5)
                                   : QPoint(wide.frame_left + 3, frame_top + 5);
    // The point lies 3 pixels inside the widened frame's edge on the canvas side: (147, 5) for
    // Frame3 and (408, 369) for Frame4. childAt() returns the innermost widget there, so a control
    // inside the frame counts as the frame.
    QWidget* on_top = editor().childAt(over_canvas);
    EXPECT_TRUE(on_top == frame || frame->isAncestorOf(on_top));

    focus(editor().Picture1);
    expect_widths(narrow);
    // The same point must now hit the canvas itself, which shows that the frame has really
    // withdrawn from it.
    EXPECT_EQ(editor().childAt(over_canvas), editor().Picture1);
    // Tops and heights never change, and the covered canvas keeps its image.
    EXPECT_EQ(frame->y(), frame_top);
    EXPECT_EQ(frame->height(), frame_height);
    EXPECT_EQ(field->y(), field_place.y());
    EXPECT_EQ(field->height(), field_place.height());
    expect_unchanged(before);
}

// Frame3 keeps its left edge and grows to the right, while Frame4 moves 75 pixels left, from 480
// to 405. Command3 moves from 8 to 83 pixels inside Frame4 to make up for it, so on the window it
// stays at 488 in both states. Changing one of these numbers means changing the other.
INSTANTIATE_TEST_SUITE_P(
    FocusedFields, WideningTest,
    ::testing::Values(std::pair{WidthsCase{"List1", "Frame3", 0, 150, 2000, nullptr, 0},
                                WidthsCase{"List1", "Frame3", 0, 71, 855, nullptr, 0}},
                      std::pair{WidthsCase{"Text3", "Frame4", 405, 170, 2300, "Command3", 1250},
                                WidthsCase{"Text3", "Frame4", 480, 97, 1215, "Command3", 120}}));

TEST_F(LayoutTest, FileListFocusListsFilesAddedSinceTheLastRefresh) {
    // Starting from an empty list ties the entry found later to the file written here. After the
    // write, giving the list the focus is the only step the test takes on the window.
    ASSERT_EQ(editor().List1->count(), 0);
    LevelSet set;
    new_level_set(set, 1);
    write_game_file(QStringLiteral("added.txt"), QByteArray::fromStdString(level_file_text(set)));
    focus(editor().List1);
    // Fatal because item(0) is null in an empty list and is dereferenced next.
    ASSERT_EQ(editor().List1->count(), 1);
    EXPECT_EQ(editor().List1->item(0)->text(), QStringLiteral("added.txt"));
}

// A click on the window's background, a frame or a label: where it lands, and whether it
// hands the focus to the canvas.
struct BackgroundClick {
    const char* target;  // the control that should be hit, or "Form1" for the bare window
    QPoint window_point; // where the click lands, in window pixels
    // Also decides whether the pasted version is expected to be committed, since the field commits
    // when it loses the focus.
    bool moves_focus;
};

void PrintTo(const BackgroundClick& click, std::ostream* out) {
    *out << click.target;
}

class BackgroundClickTest : public LayoutTest,
                            public ::testing::WithParamInterface<BackgroundClick> {};

TEST_P(BackgroundClickTest, ClickCommitsTheVersionFieldOnlyWhereItMovesTheFocus) {
    const BackgroundClick& param = GetParam();
    Form1& form = editor();
    QWidget* hit = form.childAt(param.window_point);
    QWidget* expected =
        std::string_view(param.target) == "Form1" ? &form : control<QWidget>(param.target);
    // childAt() is null where no child covers the point, which stands for the bare window. This
    // check stops the test when a layout change has moved another control under the point.
    ASSERT_EQ(hit ? hit : &form, expected) << "the click would land elsewhere";

    focus(form.Text2);
    ASSERT_TRUE(form.Text2->hasFocus());
    // The pasted text differs from the stored version, 1.02, and is not committed while the field
    // keeps the focus.
    paste_into(form.Text2, QStringLiteral("V2"));
    // Drops what the steps so far have recorded, so that the check at the end concerns the click
    // alone.
    host.clear();

    // mouseClick() takes a position inside the widget it is given. For Label1, which starts at (8,
    // 126) on the window, the window point (35, 134) becomes (27, 8).
    QTest::mouseClick(expected, Qt::LeftButton, {}, expected->mapFrom(&form, param.window_point));
    QApplication::processEvents();

    if (param.moves_focus) {
        EXPECT_TRUE(form.Picture1->hasFocus());
        // The version is held times 100, so V2 is stored as 200. The commit also rewrites the
        // field as "V 2", so the text alone shows whether it took place.
        EXPECT_FLOAT_EQ(form.level_set().version_x100, 200.0f);
        EXPECT_EQ(form.Text2->text(), QStringLiteral("V 2"));
    } else {
        EXPECT_TRUE(form.Text2->hasFocus());
        // Without a loss of focus the set keeps 102, from the initial V1.02, and the field keeps
        // the text exactly as pasted.
        EXPECT_FLOAT_EQ(form.level_set().version_x100, 102.0f);
        EXPECT_EQ(form.Text2->text(), QStringLiteral("V2"));
    }
    EXPECT_TRUE(host.calls.empty());
}

// The two bare window points lie in narrow gaps: x 478 between the canvas, which ends at 475, and
// Frame5 at 480; y 378 between Frame1, which ends at 376, and Command8 at 380. Moving any of these
// controls may call for new points.
INSTANTIATE_TEST_SUITE_P(
    Targets, BackgroundClickTest,
    ::testing::Values(
        BackgroundClick{"Form1", {478, 200}, true}, BackgroundClick{"Form1", {35, 378}, true},
        BackgroundClick{"Frame1", {50, 253}, true}, BackgroundClick{"Frame2", {50, 115}, true},
        BackgroundClick{"Frame3", {50, 5}, true}, BackgroundClick{"Frame4", {560, 369}, true},
        BackgroundClick{"Frame5", {560, 5}, true}, BackgroundClick{"Label1", {35, 134}, true},
        BackgroundClick{"Label2", {35, 150}, true}, BackgroundClick{"Label4", {520, 24}, true},
        BackgroundClick{"Label5", {520, 40}, true}, BackgroundClick{"Frame6", {560, 248}, false},
        BackgroundClick{"Label3", {520, 213}, false}, BackgroundClick{"Label6", {520, 267}, false}),
    [](const ::testing::TestParamInfo<BackgroundClick>& info) {
        // Test names must be unique within the suite and Form1 occurs twice, so the index is
        // added, giving Form1_0 and Form1_1.
        return std::string(info.param.target) + "_" + std::to_string(info.index);
    });

// The first-run dialog, opened by a start without hatchrun.txt.
class DialogLayoutTest : public EditorFixture {};

TEST_F(DialogLayoutTest, EveryControlOfTheFirstRunDialogIsInPlace) {
    // This fixture does not start the editor in SetUp as LayoutTest does; the test drives Startup
    // itself to reach the dialog.
    startup = std::make_unique<Startup>(host);
    startup->open_main_window();
    Form2* dialog = startup->first_run_dialog();
    ASSERT_NE(dialog, nullptr);

    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" Welcome to Hatchrun Level Designer"));
    EXPECT_EQ(dialog->size(), QSize(382, 221));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    const Qt::WindowFlags flags = dialog->windowFlags();
    // Unlike the main window, the dialog must not ask for a close box either.
    for (Qt::WindowType box : {Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint,
                               Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint}) {
        EXPECT_FALSE(flags.testFlag(box)) << box;
    }

    const std::vector<ControlLayout> controls = {
        {"Label1",
         "Form2",
         "QLabel",
         {120, 120, 5535, 1215},
         blanks(4) + QStringLiteral(
                         "Since this is the first time you have run the Hatchrun level Designer, "
                         "you must fill in the box below with the path where your copy of "
                         "Hatchrun is located. If you are not sure where that is then, then use "
                         "the wonders of multitasking to go and find out."),
         true},
        {"Text1", "Form2", "QLineEdit", {360, 1440, 5055, 285}, "C:\\Hatchrun\\", true},
        {"Label2",
         "Form2",
         "QLabel",
         {120, 1800, 5535, 975},
         blanks(3) +
             QStringLiteral("If you change the location of the Hatchrun program, then simply edit "
                            "the 'HATCHRUN.TXT' file in your level editor folder. See 'Readme.txt' "
                            "for more info on the Level Editor and how to use it."),
         true},
        {"Command1",
         "Form2",
         "QPushButton",
         {120, 2880, 5535, 375},
         "Okay, Okay let me use the editor now!",
         true},
    };
    for (const ControlLayout& control : controls) {
        // Everything on the dialog is in twips, including its direct children, so the flag is
        // fixed here. Names such as Label1 and Command1 also occur in the main window, but the
        // search covers only the dialog's own children.
        expect_laid_out(*dialog, control, true);
    }
    for (const char* label : {"Label1", "Label2"}) {
        const auto* text = dialog->findChild<QLabel*>(QLatin1String(label));
        // Each text is one long line without breaks, so it depends on wrapping to fit the label's
        // 369 pixels.
        EXPECT_TRUE(text->wordWrap()) << label;
        EXPECT_DOUBLE_EQ(text->font().pointSizeF(), 9.75) << label;
    }
    // The folder field comes first in the focus order; the labels take no focus.
    EXPECT_EQ(dialog->focusWidget(), dialog->Text1);
    QWidget* after_field = dialog->Text1->nextInFocusChain();
    // The focus chain is a ring that also holds widgets the Tab key skips, so those are stepped
    // over. If nothing else accepted Tab, the walk would come back to Text1 and stop, and the
    // comparison below would fail.
    while (after_field != dialog->Text1 && !(after_field->focusPolicy() & Qt::TabFocus)) {
        after_field = after_field->nextInFocusChain();
    }
    EXPECT_EQ(after_field, dialog->Command1);
    for (const char* label : {"Label1", "Label2"}) {
        EXPECT_EQ(dialog->findChild<QWidget*>(QLatin1String(label))->focusPolicy(), Qt::NoFocus);
    }
}

} // namespace
} // namespace nestwright::testing
