// The main window's controls: every one with its name, kind, caption, place and size.
// Controls on the window are placed in pixels; controls inside a frame in twips relative to
// the frame.
#include "ui/form1.h"

#include "assets/pictures.h"
#include "desktop/look.h"
#include "desktop/twips.h"
#include "desktop/window_placement.h"
#include "drawing/level_drawing.h"
#include "ui/level_canvas.h"
#include "ui/small_widgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <array>

namespace nestwright {

namespace {

// Returns the pointer it was given with its type kept, so a control can be made, named and stored
// in its member in one expression. It asks only for setObjectName(), which is why the QTimer can
// go through it as well as the widgets.
template <typename Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The four helpers below take pixels relative to `parent`. For a control inside a frame the caller
// converts with twips_rect() first. The parent given to the constructor owns the control, so
// nothing here is deleted by hand.
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* box = named(new QGroupBox(caption, parent), name);
    box->setGeometry(geometry);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* push = named(new QPushButton(caption, parent), name);
    push->setGeometry(geometry);
    return push;
}

// The text goes in at construction, when nothing can be connected to the field yet, so the
// starting value reaches no change handler.
QLineEdit* field(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* edit = named(new QLineEdit(text, parent), name);
    edit->setGeometry(geometry);
    return edit;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* plain = named(new QLabel(text, parent), name);
    plain->setGeometry(geometry);
    return plain;
}

// The level count and level number labels' places in their frame.
const QRect kLabel1Place = twips_rect(120, 240, 855, 255);
// Starts 240 twips below the first place while each is 255 high, so the two boxes overlap by 15
// twips and leave no gap between them.
const QRect kLabel2Place = twips_rect(120, 480, 855, 255);

// Places a boxed label in `place`, or, while its text is wider than that, in as much more
// room about the same middle as it needs, within the frame's lines.
void fit_to_text(QLabel& label, const QRect& place) {
    constexpr int kFrameLines = 2; // each side of a frame: its dark and its light line
    // The label must already have its parent, and the frame its width. A frame 71 pixels wide
    // leaves 67 inside its lines.
    const int inside = label.parentWidget()->width() - 2 * kFrameLines;
    // "9999 levels" just fits the place it was laid out for; a wider text gets a pixel of room
    // on either side.
    const int text_width = label.fontMetrics().horizontalAdvance(label.text());
    // A text that fits exactly, borders included, keeps the laid-out place.
    if (text_width + 2 * label.frameWidth() <= place.width()) {
        label.setGeometry(place);
        return;
    }
    // With a one-pixel border, a text 60 wide asks for 60 + 2 * 2 = 64 pixels. One 70 wide asks
    // for 74, is held to the 67 inside the frame, and is cut off.
    const int width = std::min(text_width + 2 * (label.frameWidth() + 1), inside);
    // QRect::center() counts the right edge as left + width - 1, hence the + 1. For a place at x 8
    // and 57 wide the middle is 37, so a label 64 wide starts at 5, the last position that keeps
    // it inside 67. The clamp needs its upper bound not below its lower one, which the limit on
    // `width` ensures.
    const int left =
        std::clamp(place.center().x() + 1 - width / 2, kFrameLines, kFrameLines + inside - width);
    label.setGeometry(left, place.y(), width, place.height());
}

} // namespace

// Siblings made later are drawn above earlier ones, and Qt's default tab order follows creation
// too, so moving a call here changes both. add_tooltips() comes last because it goes through the
// pointers the other steps fill in.
void Form1::build_layout() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Hatchrun Nestwright V1.2"));
    setWindowIcon(QIcon(QPixmap::fromImage(load_picture(QStringLiteral("icon")))));
    // Every place is absolute and no layout moves the controls, so the size is fixed. The lowest
    // controls end exactly at 429.
    setFixedSize(579, 429);
    keep_editor_font(*this);

    // The canvas first, so that a frame widened over its edge is drawn above it.
    Picture1 = named(new LevelCanvas(this), "Picture1");
    // Just right of the left-hand frames, which are 71 pixels wide. Only the position is set here,
    // not the size.
    Picture1->move(72, 0);
    Image1 = named(new ClickablePicture(this), "Image1");
    Image1->setGeometry(72, 412, 404, 17);
    Image1->setPixmap(QPixmap::fromImage(load_picture(QStringLiteral("banner"))));

    build_file_frames();
    build_tool_frame();
    build_object_frames();
    build_save_frame();

    Command8 = named(new SolidButton(QStringLiteral("Test Level"), this), "Command8");
    Command8->setGeometry(0, 380, 70, 49);
    Command8->setEnabled(false);
    // A changed copy, so the button's other colours stay as they were.
    QPalette red = Command8->palette();
    red.setColor(QPalette::Button, QColor(255, 0, 0));
    Command8->setPalette(red);
    QFont test_font = sans_serif_font(8.25);
    test_font.setBold(true);
    test_font.setUnderline(true);
    Command8->setFont(test_font);

    // The three buttons are stacked with one shared pixel row between neighbours: this one covers
    // rows 302 to 318 and the next starts at 318.
    Command6 = button(this, "Command6", QStringLiteral("Copy Level"), QRect(488, 302, 81, 17));
    Command7 = button(this, "Command7", QStringLiteral("Paste Level"), QRect(488, 318, 81, 17));
    Command9 = named(new WrappingButton(QStringLiteral("   Insert New            Level"), this),
                     "Command9");
    Command9->setGeometry(488, 334, 81, 27);
    for (QPushButton* needs_a_set : {Command6, Command7, Command9}) {
        // The Ctrl+C and Ctrl+V handlers call click() on Command6 and Command7, which does nothing
        // on a disabled button, so this state holds the keys back too.
        needs_a_set->setEnabled(false);
    }

    Timer1 = named(new QTimer(this), "Timer1");
    // In milliseconds. Setting the interval does not start the timer; show_view() does, and a
    // start while it runs begins the interval again.
    Timer1->setInterval(500);
    add_tooltips();
}

void Form1::add_tooltips() {
    // What each control does, and its key, for whoever rests the pointer on it.
    for (const Tool& tool : m_tools) {
        // The tile code is itself the index, so kTiles must hold each kind at the position of its
        // code.
        const TileKind& kind = kTiles[tool.code];
        QString name = QLatin1String(kind.name);
        // Changes only this copy of the name, which must not be empty.
        name[0] = name[0].toUpper();
        const QString tip = QStringLiteral("%1 (%2)").arg(name, QChar::fromLatin1(kind.key));
        tool.option->setToolTip(tip);
        tool.picture->setToolTip(tip);
    }
    // The keys named here are written by hand, apart from the table in window_keys(). A key
    // changed there must be changed here as well.
    const std::initializer_list<std::pair<QWidget*, const char*>> tips{
        {Image1, "About and keys (F1)"},
        {List1, "The level files of the game folder: Enter or a double-click loads one"},
        {Command1, "Load the file selected in the list"},
        {Command5, "Start a new set of empty levels"},
        {Text2, "The Hatchrun version the set is made for"},
        {Command2, "Show the previous level (Page Up)"},
        {Command4, "Show the next level (Page Down)"},
        {Command8, "Play the level shown in Hatchrun"},
        {Text7, "The elevator's column, 1 to 19; 0 for none"},
        {manx, "Where the man starts, across: 0 (left) to 156 (right)"},
        {many, "Where the man starts, down: 0 (top) to 216 (bottom)"},
        {Command6, "Copy the level shown to the editor's clipboard (Ctrl+C)"},
        {Command7, "Paste the editor's clipboard over the level shown (Ctrl+V)"},
        {Command9, "Insert an empty level after the one shown"},
        {Text3, "The name to save the set under, in the game folder (Enter saves)"},
        {Command3, "Save the set under the name above (Ctrl+S)"},
    };
    for (const auto& [control, tip] : tips) {
        control->setToolTip(QLatin1String(tip));
    }
    for (const ChickenField& chicken : m_chicken_fields) {
        // The number is already counted from 1: the entry at index 5 is the row field of chicken
        // 3.
        chicken.field->setToolTip(
            (chicken.is_x ? QStringLiteral("Chicken %1: its column, 1 to 20")
                          : QStringLiteral("Chicken %1: its row counted from the bottom, 1 to 27"))
                .arg(chicken.chicken));
    }
}

void Form1::build_file_frames() {
    Frame3 = frame(this, "Frame3", QStringLiteral("Load File:"), QRect(0, 0, 71, 110));
    // Widened, the frame lies over the canvas and must hide it (see Form1::List1_GotFocus).
    Frame3->setAutoFillBackground(true);
    List1 = named(new QListWidget(Frame3), "List1");
    List1->setGeometry(twips_rect(120, 200, 855, 840));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A name wider than the list gets no scroll bar, which would take height from the few rows.
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every row is one line of the same font, so the list need not measure each name to lay
    // out its rows: with fifty level files that was 1% of the start-up.
    List1->setUniformItemSizes(true);
    Command1 =
        button(Frame3, "Command1", QStringLiteral("Load File"), twips_rect(120, 1080, 855, 255));
    Command5 =
        button(Frame3, "Command5", QStringLiteral("New File"), twips_rect(120, 1320, 855, 255));

    Frame2 = frame(this, "Frame2", QStringLiteral("File Details:"), QRect(0, 110, 71, 137));
    // Both labels start empty. Whoever sets their text must call fit_level_labels() afterwards, or
    // a wide text is cut off.
    Label1 = label(Frame2, "Label1", QString(), kLabel1Place);
    Label2 = label(Frame2, "Label2", QString(), kLabel2Place);
    for (QLabel* boxed : {Label1, Label2}) {
        boxed->setFrameShape(QFrame::Box);
        boxed->setAlignment(Qt::AlignCenter);
    }
    Text2 = field(Frame2, "Text2", QStringLiteral("V1.02"), twips_rect(240, 840, 615, 285));
    Text2->setAlignment(Qt::AlignCenter);
    Command2 =
        button(Frame2, "Command2", QStringLiteral("Previous"), twips_rect(120, 1200, 855, 375));
    Command4 = button(Frame2, "Command4", QStringLiteral("Next"), twips_rect(120, 1560, 855, 375));
}

void Form1::build_tool_frame() {
    Frame1 = frame(this, "Frame1", QStringLiteral("Tools:"), QRect(0, 248, 71, 129));
    // Qt hands a frame's palette down to children that set none of their own, so the white text
    // reaches them as well.
    QPalette black = Frame1->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    Frame1->setPalette(black);
    Frame1->setAutoFillBackground(true);

    // Where each row of the palette sits, in palette order: its top and its option's height.
    struct Place {
        int top;
        int option_height;
    };
    // Six rows nearly fill the frame. At 15 twips to a pixel it is 1935 high, and a seventh row at
    // 1800 with a 225-high picture would end at 2025.
    static constexpr auto places = std::to_array<Place>({
        {240, 195},
        {480, 255},
        {720, 255},
        {960, 255},
        {1320, 210},
        {1560, 195},
    });
    static_assert(places.size() == kPaletteTiles,
                  "every tile of the palette (core/tiles.h) needs its place here, one row each "
                  "within the frame's height");
    const Pictures& pictures = Pictures::built_in();
    static constexpr auto palette = palette_tiles();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const TileKind& kind = palette[i];
        auto* option = named(new ToolOption(Frame1), kind.option);
        option->setGeometry(twips_rect(120, places[i].top, 495, places[i].option_height));
        auto* picture = named(new ClickablePicture(Frame1), kind.picture);
        picture->setGeometry(twips_rect(600, places[i].top, 300, 225));
        // Every tile of the palette must have a built-in picture, since the pointer is
        // dereferenced here.
        picture->setPixmap(QPixmap::fromImage(*pictures.tile(kind.code)));
        // The position matters as well as the content: keys 1 to 6 pick m_tools[0] to m_tools[5].
        m_tools[i] = {kind.code, option, picture};
    }
    // Marks the first tool as chosen. current_tool, which the keyboard paints with, is not
    // assigned here.
    m_tools[0].option->setChecked(true);
}

void Form1::build_object_frames() {
    Frame5 = frame(this, "Frame5", QStringLiteral("Object Positions"), QRect(480, 0, 97, 243));
    Label4 = label(Frame5, "Label4", QStringLiteral("Chickens:"), twips_rect(360, 240, 735, 255));
    Label5 = label(Frame5, "Label5", QStringLiteral("X                 Y"),
                   twips_rect(240, 480, 975, 255));

    struct Row {
        const char* x_field;
        const char* y_field;
        int top;
    };
    // The numbers in the names follow no order, so go by the column: Text9 is the x of chicken 4
    // and Text8 its y. Fewer rows than kChickens would still compile, leaving null names and a top
    // of 0.
    static constexpr std::array<Row, kChickens> rows{{
        {"Text1", "Text4", 720},
        {"Text5", "Text6", 960},
        {"Text11", "Text10", 1320},
        {"Text9", "Text8", 1560},
        {"Text15", "Text14", 1920},
        {"Text13", "Text12", 2160},
        {"Text19", "Text18", 2520},
        {"Text17", "Text16", 2760},
    }};
    for (int k = 0; k < kChickens; ++k) {
        const Row& row = rows[static_cast<std::size_t>(k)];
        // Each chicken takes two neighbouring entries, x at the even index and y at the odd one.
        // For k = 2 these are 4 and 5, Text11 and Text10, of chicken 3.
        m_chicken_fields[2 * k] = {
            field(Frame5, row.x_field, QStringLiteral("0"), twips_rect(120, row.top, 375, 285)),
            k + 1, true};
        m_chicken_fields[2 * k + 1] = {
            field(Frame5, row.y_field, QStringLiteral("0"), twips_rect(960, row.top, 375, 285)),
            k + 1, false};
    }
    Label3 = label(Frame5, "Label3", QStringLiteral("Elevator:"), twips_rect(360, 3080, 735, 255));
    Text7 = field(Frame5, "Text7", QStringLiteral("0"), twips_rect(480, 3280, 375, 285));
    Text7->setAlignment(Qt::AlignCenter);

    Frame6 = frame(this, "Frame6", QStringLiteral("Start Position"), QRect(480, 243, 97, 57));
    Label6 = label(Frame6, "Label6", QStringLiteral("X                 Y"),
                   twips_rect(240, 240, 975, 255));
    manx = field(Frame6, "manx", QStringLiteral("0"), twips_rect(120, 480, 495, 285));
    many = field(Frame6, "many", QStringLiteral("0"), twips_rect(840, 480, 495, 285));
    // A disabled field takes no typing, but setText() still fills it, and current_view() reads its
    // text for the history either way.
    manx->setEnabled(false);
    many->setEnabled(false);
}

void Form1::build_save_frame() {
    Frame4 = frame(this, "Frame4", QStringLiteral("Save File:"), QRect(480, 364, 97, 65));
    // Widened, the frame lies over the canvas and the banner and must hide them.
    Frame4->setAutoFillBackground(true);
    // key_reaches() compares the focused widget with this field, which is how Enter in it presses
    // Command3.
    Text3 =
        field(Frame4, "Text3", QStringLiteral("Output File.txt"), twips_rect(120, 240, 1215, 285));
    Command3 =
        button(Frame4, "Command3", QStringLiteral("Save File"), twips_rect(120, 600, 1215, 255));
}

// Measures from the laid-out places and not from the labels' present size, so a label that grew
// for a wide text shrinks back when the text does.
void Form1::fit_level_labels() {
    fit_to_text(*Label1, kLabel1Place);
    fit_to_text(*Label2, kLabel2Place);
}

void Form1::centre_on_screen() {
    centre_by_outer_size(*this);
}

} // namespace nestwright
