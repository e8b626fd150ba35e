// How the window looks, judged on its pixels: the window is drawn offscreen into a picture
// as the screen would show it, and the test reads that picture, not widget properties.
#include "tests/ui/editor_fixture.h"

#include "desktop/qt_host.h"
#include "desktop/twips.h"
#include "ui/level_canvas.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

namespace nestwright::testing {
namespace {

constexpr QRect kCanvas{72, 0, 404, 409};
constexpr QRect kBanner{72, 412, 404, 17};
constexpr QRgb kPureRed = 0xffff0000u;

QRgb opaque(QRgb colour) {
    return colour | 0xff000000u;
}

class LooksTest : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_NE(start_editor(), nullptr);
    }

    // What the window shows in `area` (window pixels), children in their stacking order.
    QImage shown(const QRect& area) {
        QApplication::processEvents();
        return editor().grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage shown() { return shown(editor().rect()); }

    QRgb background() { return opaque(editor().palette().color(QPalette::Window).rgb()); }
};

// Counts the pixels of `image` in `area` for which `test` holds.
template <typename Test> int count_pixels(const QImage& image, const QRect& area, Test test) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += test(opaque(image.pixel(x, y))) ? 1 : 0;
        }
    }
    return count;
}

int differing_pixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

// --- A frame widened over the canvas --------------------------------------------------------

struct WideningCase {
    const char* field;
    const char* frame;
    bool caption_over_canvas; // the caption itself lies over the canvas when widened
};

void PrintTo(const WideningCase& widening, std::ostream* out) {
    *out << widening.frame;
}

class WidenedFrameTest : public LooksTest, public ::testing::WithParamInterface<WideningCase> {};

TEST_P(WidenedFrameTest, HidesTheCanvasAndTheBannerUntilItNarrowsAgain) {
    new_file();
    focus(editor().Picture1);
    const QImage before = shown();
    // The empty level is black: nothing of it may show through the frame.
    ASSERT_EQ(opaque(before.pixel(kCanvas.center())), 0xff000000u);

    auto* frame = control<QGroupBox>(GetParam().frame);
    focus(control<QWidget>(GetParam().field));
    const QImage wide = shown();
    const QRect covered = frame->geometry() & (kCanvas | kBanner);
    ASSERT_FALSE(covered.isEmpty()) << "the frame did not widen over the canvas";

    // Inside its border, below its caption and beside its controls, the frame shows the
    // window's background and nothing else.
    const int caption_height = frame->fontMetrics().height();
    const QRect body = frame->geometry().adjusted(2, caption_height, -2, -2);
    QRegion bare = QRegion(body & covered);
    for (const QWidget* inside : frame->findChildren<QWidget*>()) {
        bare -= QRect(frame->mapTo(&editor(), inside->pos()), inside->size());
    }
    ASSERT_FALSE(bare.isEmpty());
    for (const QRect& part : bare) {
        EXPECT_EQ(count_pixels(wide, part, [&](QRgb c) { return c != background(); }), 0)
            << "the canvas shows through the frame in " << part.x() << "," << part.y() << " "
            << part.width() << "x" << part.height();
    }

    // The caption is on the background too, and so stands out; over the canvas, where it
    // was black on black, it is dark on light.
    const QRect caption_band =
        QRect(frame->x(), frame->y(), frame->width(), caption_height) & covered;
    if (!caption_band.isEmpty()) {
        const int light =
            count_pixels(wide, caption_band, [&](QRgb c) { return c == background(); });
        const int ink = count_pixels(wide, caption_band, [](QRgb c) { return qGray(c) < 96; });
        EXPECT_GT(light, caption_band.width() * caption_band.height() / 2);
        EXPECT_EQ(ink > 10, GetParam().caption_over_canvas) << ink << " dark pixels";
    }

    focus(editor().Picture1);
    const QImage after = shown();
    EXPECT_TRUE(after.copy(kCanvas) == before.copy(kCanvas)) << "the canvas is not as it was";
    EXPECT_TRUE(after.copy(kBanner) == before.copy(kBanner)) << "the banner is not as it was";
}

INSTANTIATE_TEST_SUITE_P(Frames, WidenedFrameTest,
                         ::testing::Values(WideningCase{"List1", "Frame3", false},
                                           WideningCase{"Text3", "Frame4", true}));

// --- Captioned frames --------------------------------------------------------------------------

class CaptionTest : public LooksTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CaptionTest, SitsOnTheTopLineInAGapClearOfTheLeftEdge) {
    auto* frame = control<QGroupBox>(GetParam());
    // A caption drawn in the colour of the line's light edge (white on the black Tools frame)
    // is told from that edge by its ink alone where the font smooths its letters; with the
    // unsmoothed letters of a bitmap font (MS Sans Serif, on Windows), the edge is drawn in a
    // colour of its own here.
    if (frame->palette().color(QPalette::WindowText) == frame->palette().color(QPalette::Light)) {
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Light, QColor(0x12, 0x34, 0x56));
        frame->setPalette(palette);
    }
    const QImage image = shown(frame->geometry());
    const QRgb line = opaque(frame->palette().color(QPalette::Dark).rgb());
    const QRgb light = opaque(frame->palette().color(QPalette::Light).rgb());
    const QRgb ground = opaque(frame->palette().color(QPalette::Window).rgb());
    const int caption_height = frame->fontMetrics().height();
    const auto is_line = [&](int x, int y) { return opaque(image.pixel(x, y)) == line; };

    // The top line: the first line pixel down the frame's left part, left of any caption.
    int top = 0;
    while (top < image.height() && !is_line(2, top)) {
        ++top;
    }
    ASSERT_LT(top, image.height()) << "no frame line";
    EXPECT_GT(top, 0) << "the line runs above the caption, not behind it";
    EXPECT_LT(top, caption_height - 1) << "the line runs below the caption";
    // The left line starts there and runs down; above it is bare.
    for (int y = 0; y < top; ++y) {
        EXPECT_FALSE(is_line(0, y)) << "row " << y;
    }
    EXPECT_TRUE(is_line(0, top + 3));
    EXPECT_TRUE(is_line(0, image.height() - 3));

    // The caption's ink: neither the frame's colours nor its background.
    const auto is_ink = [&](int x, int y) {
        const QRgb c = opaque(image.pixel(x, y));
        return c != line && c != light && c != ground;
    };
    int first_ink = image.width();
    int last_ink = -1;
    bool ink_on_the_line_row = false;
    for (int y = 0; y < caption_height; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (is_ink(x, y)) {
                first_ink = std::min(first_ink, x);
                last_ink = std::max(last_ink, x);
                ink_on_the_line_row = ink_on_the_line_row || y == top;
            }
        }
    }
    ASSERT_GE(last_ink, 0) << "no caption";
    EXPECT_GE(first_ink, 3) << "the caption touches the left edge";
    EXPECT_LT(last_ink, image.width() - 2) << "the caption runs into the right edge";
    EXPECT_TRUE(ink_on_the_line_row) << "the caption does not straddle the line";
    // The line breaks off for the caption and goes on after it. The gap holds the caption's
    // box and a little room: its first letter may stand a pixel inside the box.
    for (int x = 1; x < first_ink - 3; ++x) {
        EXPECT_TRUE(is_line(x, top)) << "column " << x;
    }
    for (int x = first_ink; x <= last_ink; ++x) {
        EXPECT_FALSE(is_line(x, top)) << "the line crosses the caption at column " << x;
    }
    if (last_ink + 4 < image.width() - 2) {
        EXPECT_TRUE(is_line(image.width() - 3, top)) << "the line does not go on after it";
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, CaptionTest,
                         ::testing::Values("Frame1", "Frame2", "Frame3", "Frame4", "Frame5",
                                           "Frame6"));

// --- Test Level -------------------------------------------------------------------------------

class TestLevelLookTest : public LooksTest {
  protected:
    QPushButton* button() { return control<QPushButton>("Command8"); }
    QImage button_pixels() { return shown(button()->geometry()); }
    // The face: the button less its 2-pixel edges.
    static QRect face(const QImage& image) { return image.rect().adjusted(2, 2, -3, -3); }
    static int red_pixels(const QImage& image) {
        return count_pixels(image, face(image), [](QRgb c) { return c == kPureRed; });
    }
    static int face_area(const QImage& image) { return face(image).width() * face(image).height(); }
};

TEST_F(TestLevelLookTest, FaceIsFlatPureRedEnabledOrNot) {
    const QImage disabled = button_pixels();
    new_file();
    focus(editor().Picture1);
    ASSERT_TRUE(button()->isEnabled());
    const QImage enabled = button_pixels();

    for (const QImage* state : {&disabled, &enabled}) {
        // All of the face but the caption: far more than three quarters of it.
        EXPECT_GT(red_pixels(*state), face_area(*state) * 3 / 4);
        // A row above the caption is red from edge to edge.
        const QRect row(2, 5, state->width() - 5, 1);
        EXPECT_EQ(count_pixels(*state, row, [](QRgb c) { return c != kPureRed; }), 0);
    }
    // Disabled is told from enabled by its caption, not its face.
    const int differing = differing_pixels(enabled, disabled);
    EXPECT_GT(differing, 20) << "disabled looks the same as enabled";
}

TEST_F(TestLevelLookTest, ShowsTheFocusAndThePress) {
    new_file();
    focus(editor().Picture1);
    const QImage released = button_pixels();

    button()->setDown(true);
    const QImage pressed = button_pixels();
    button()->setDown(false);
    EXPECT_GT(differing_pixels(pressed, released), 20) << "a press does not show";
    EXPECT_GT(red_pixels(pressed), face_area(pressed) * 3 / 4);

    focus(button());
    ASSERT_TRUE(button()->hasFocus());
    const QImage focused = button_pixels();
    EXPECT_GT(differing_pixels(focused, released), 20) << "the focus does not show";
    EXPECT_GT(red_pixels(focused), face_area(focused) / 2);
}

// --- The level labels ------------------------------------------------------------------------

class LevelLabelTest : public LooksTest, public ::testing::WithParamInterface<int> {
  protected:
    // The boxed label shows its whole text: the box lies inside its frame's lines, in the
    // label's rows, its border whole, and the text's ink inside it, clear of it, as wide as
    // the text.
    void expect_whole_text(const QLabel* label, const QRect& place) {
        SCOPED_TRACE(label->text().toStdString());
        const QRect box = label->geometry();
        EXPECT_EQ(box.top(), place.top());
        EXPECT_EQ(box.height(), place.height());
        EXPECT_GE(box.left(), 2);
        EXPECT_LE(box.right(), label->parentWidget()->width() - 3);
        EXPECT_LE(std::abs(box.center().x() - place.center().x()), 2) << "moved off its place";

        const QImage image = shown(QRect(label->mapTo(&editor(), QPoint()), box.size()));
        const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
        for (int y = 0; y < image.height(); ++y) {
            EXPECT_TRUE(dark(0, y) && dark(image.width() - 1, y)) << "border, row " << y;
        }
        int first_ink = image.width();
        int last_ink = -1;
        for (int y = 1; y < image.height() - 1; ++y) {
            for (int x = 1; x < image.width() - 1; ++x) {
                if (dark(x, y)) {
                    first_ink = std::min(first_ink, x);
                    last_ink = std::max(last_ink, x);
                }
            }
        }
        ASSERT_GE(last_ink, 0) << "no text";
        EXPECT_GE(first_ink, 2) << "the text runs into the box's left side";
        EXPECT_LE(last_ink, image.width() - 3) << "the text runs into the box's right side";
        EXPECT_GE(last_ink - first_ink + 1,
                  label->fontMetrics().horizontalAdvance(label->text()) - 3)
            << "the text is cut";
    }
};

TEST_P(LevelLabelTest, ShowTheirWholeText) {
    const int count = GetParam();
    write_level_set(QStringLiteral("many.txt"), numbered_set(count));
    load_game_file(QStringLiteral("many.txt"));
    ASSERT_EQ(editor().level_set().level_count(), count);
    const QRect count_place = twips_rect(120, 240, 855, 255);
    const QRect number_place = twips_rect(120, 480, 855, 255);
    expect_whole_text(editor().Label1, count_place);
    expect_whole_text(editor().Label2, number_place);
    editor().show_level(static_cast<std::int16_t>(count));
    expect_whole_text(editor().Label2, number_place);
    if (count < 10000) {
        EXPECT_EQ(editor().Label1->geometry(), count_place) << "a short text keeps the place";
    }
    // Back to a short text, the label is in its place again.
    new_file();
    EXPECT_EQ(editor().Label1->geometry(), count_place);
    EXPECT_EQ(editor().Label2->geometry(), number_place);
}

INSTANTIATE_TEST_SUITE_P(Counts, LevelLabelTest, ::testing::Values(8, 9999, 20000, 32767));

// --- Message boxes as the desktop shows them
// ------------------------------------------------------

// What a box of the desktop host showed, read while it was open; it is then closed.
struct ShownBox {
    bool shown = false;
    QRect frame;
    QString text;
    QString shown_under_text;
    QStringList buttons;
};

ShownBox open_and_close_box(const std::function<void()>& open) {
    ShownBox seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return; // nothing waits for an answer
        }
        seen.shown = true;
        seen.frame = box->frameGeometry();
        seen.text = box->text();
        seen.shown_under_text = box->informativeText();
        for (const QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            if (button->isVisible()) {
                seen.buttons.append(button->text());
            }
        }
        box->done(QMessageBox::Ok);
    });
    open();
    return seen;
}

// Qt centres a box on its owner less its guess of the window frame's size (10 across and 40
// down where the platform reports no frame, as offscreen): that much off the middle.
::testing::AssertionResult centred_on(const QRect& box, const QRect& owner) {
    const QPoint off = box.center() - owner.center();
    if (std::abs(off.x()) <= 12 && std::abs(off.y()) <= 42) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the box's middle is " << off.x() << ", " << off.y() << " off the middle of "
           << owner.x() << ", " << owner.y() << " " << owner.width() << "x" << owner.height();
}

class DesktopBoxTest : public LooksTest {
  protected:
    QtHost desktop;
};

TEST_F(DesktopBoxTest, TheAboutBoxShowsItsKeysWithoutADetailsButton) {
    // The window's own About text and key list, as recorded, shown by the desktop host.
    click("Image1");
    ASSERT_EQ(host.messages().size(), 1u);
    const HostCall about = host.messages()[0];
    const ShownBox box = open_and_close_box([&] {
        desktop.show_message(&editor(), about.text, about.title, about.detail,
                             about.detail_under_text ? DetailPlace::under_text
                                                     : DetailPlace::behind_button);
    });
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.shown_under_text,
              QString(about.detail).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")})
        << box.buttons.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(centred_on(box.frame, editor().frameGeometry()));
}

TEST_F(DesktopBoxTest, AReasonStaysBehindTheDetailsButton) {
    const ShownBox box = open_and_close_box([&] {
        desktop.show_message(&editor(), QStringLiteral("Critical"), QStringLiteral("Title"),
                             QStringLiteral("line 5: why"), DetailPlace::behind_button);
    });
    ASSERT_TRUE(box.shown);
    EXPECT_TRUE(box.shown_under_text.isEmpty());
    EXPECT_EQ(box.buttons.size(), 2) << box.buttons.join(QLatin1Char(',')).toStdString();
}

// A box whose window is not on the screen yet (the main window during its load step) goes
// with the window the user works in, or with none, to the middle of the screen.
TEST_F(DesktopBoxTest, ABoxOfAWindowNotShownIsCentredOnTheActiveWindowOrTheScreen) {
    QWidget hidden;
    hidden.setGeometry(0, 0, 579, 429);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto question = [&] {
        return open_and_close_box([&] {
            desktop.ask_yes_no(&hidden, QStringLiteral("Question?"), QStringLiteral("Title"));
        });
    };
    editor().hide();
    const ShownBox alone = question();
    ASSERT_TRUE(alone.shown);
    EXPECT_TRUE(centred_on(alone.frame, screen)) << "with no window shown";

    QWidget working(nullptr, Qt::Dialog);
    working.setGeometry(screen.right() - 330, screen.bottom() - 230, 300, 200);
    working.show();
    working.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&working));
    const ShownBox with_dialog = question();
    ASSERT_TRUE(with_dialog.shown);
    EXPECT_TRUE(centred_on(with_dialog.frame, working.frameGeometry())) << "with a dialog";
    editor().show();
}

// --- A desktop theme's font --------------------------------------------------------------------

// A platform theme (qt6ct, a desktop's own) sets the application's font: at start-up, and
// again once the event loop runs or the user picks another. The windows of fixed layout keep
// their own, pixel for pixel.
struct ThemeFontCase {
    const char* window;   // "Form1" or "Form2"
    bool before_building; // the theme's font is in place before the window is built
    const char* family;
    int points;
    bool bold_italic;
};

void PrintTo(const ThemeFontCase& theme, std::ostream* out) {
    *out << theme.window << (theme.before_building ? " built under " : " shown, then ")
         << theme.family << " " << theme.points << (theme.bold_italic ? " bold italic" : "");
}

class ThemeFontTest : public EditorFixture, public ::testing::WithParamInterface<ThemeFontCase> {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        m_application_font = QApplication::font();
    }
    void TearDown() override {
        QApplication::setFont(m_application_font);
        EditorFixture::TearDown();
    }

    QFont theme_font() const {
        QFont font(QLatin1String(GetParam().family), GetParam().points);
        font.setBold(GetParam().bold_italic);
        font.setItalic(GetParam().bold_italic);
        return font;
    }

    // Opens the window of the case, with a set in the main window so that every label and
    // field holds text; returns what it shows.
    QImage open_and_grab() {
        if (std::string(GetParam().window) == "Form2") {
            // No hatchrun.txt: the program opens the first-run dialog.
            startup = std::make_unique<Startup>(host);
            startup->open_main_window();
        } else if (Form1* main_window = start_editor()) {
            new_file();
            focus(main_window->Picture1);
        }
        return grab_shown();
    }
    QImage grab_shown() {
        QApplication::processEvents();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String(GetParam().window) && top->isVisible()) {
                return top->grab().toImage().convertToFormat(QImage::Format_RGB32);
            }
        }
        ADD_FAILURE() << GetParam().window << " is not shown";
        return {};
    }

  private:
    QFont m_application_font;
};

TEST_P(ThemeFontTest, LeavesTheWindowAsItWasLaidOut) {
    const QImage laid_out = open_and_grab();
    ASSERT_FALSE(laid_out.isNull());
    QImage themed;
    if (GetParam().before_building) {
        startup.reset();
        QApplication::setFont(theme_font());
        themed = open_and_grab();
    } else {
        QApplication::setFont(theme_font());
        themed = grab_shown();
    }
    ASSERT_EQ(themed.size(), laid_out.size());
    EXPECT_EQ(differing_pixels(themed, laid_out), 0) << "the theme's font changed the window";
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, ThemeFontTest,
    ::testing::Values(ThemeFontCase{"Form1", false, "DejaVu Sans", 10, false},
                      ThemeFontCase{"Form1", true, "DejaVu Sans", 10, false},
                      ThemeFontCase{"Form1", false, "Liberation Serif", 12, true},
                      ThemeFontCase{"Form1", true, "Liberation Serif", 12, true},
                      ThemeFontCase{"Form2", false, "DejaVu Sans", 10, false},
                      ThemeFontCase{"Form2", true, "Liberation Serif", 12, true}));

} // namespace
} // namespace nestwright::testing
