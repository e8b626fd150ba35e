// The level overview: opening it, what its pictures show, choosing a level in it, and that
// it follows every change of the set while drawing only what is on screen.
#include "tests/ui/editor_fixture.h"

#include "core/level_file_reader.h"
#include "drawing/level_drawing.h"
#include "tests/support/silent_prompts.h"
#include "ui/level_canvas.h"
#include "ui/level_overview.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <memory>

namespace nestwright::testing {
namespace {

using Kind = HostCall::Kind;

constexpr int kPadding = 4; // the picture's place inside its row's box

// Each test starts from a running editor and drives it through real key and mouse events, then
// reads the result back from pixels grabbed off the overview's list or from the editor's state.
// Pictures are compared with a drawing made straight from the level data, so a stale thumbnail
// shows up as a differing image.
class OverviewTest : public EditorFixture {
  protected:
    // An ASSERT that fails here keeps the test body from running, so the tests may use editor()
    // without checking it.
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_NE(start_editor(), nullptr);
    }

    // Sends F2 to the canvas, as a user would, and waits until the window is exposed and pending
    // events have run, since geometry and drawing counts mean little before that. The checks are
    // EXPECT because ASSERT can't be used in a function that returns a value.
    LevelOverview& open() {
        focus(editor().Picture1);
        QTest::keyClick(editor().Picture1, Qt::Key_F2);
        LevelOverview* overview = editor().level_overview();
        EXPECT_NE(overview, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(overview));
        QApplication::processEvents();
        return *overview;
    }
    // Valid only after open(): until the overview is first opened, the editor's pointer is null.
    LevelOverview& overview() { return *editor().level_overview(); }
    int rows() { return overview().list()->model()->rowCount(); }

    // Goes through a file and the editor's own loading, not by setting the levels directly, so the
    // overview is told of the new set the way it is in use.
    void load_set(const LevelSet& set) {
        write_level_set(QStringLiteral("set.txt"), set);
        load_game_file(QStringLiteral("set.txt"));
        ASSERT_TRUE(editor().set_loaded);
    }

    // The picture of level `number` as the overview shows it now.
    QImage shown_picture(int number) {
        LevelOverviewList& list = *overview().list();
        // Scrolling has to come before level_rect(), because the box is used in viewport
        // coordinates and moves with the scroll position. Levels count from 1 and rows from 0, so
        // level 7 is row 6.
        list.scrollTo(list.model()->index(number - 1, 0));
        const QRect box = overview().level_rect(number);
        return list.viewport()
            ->grab(QRect(box.topLeft() + QPoint(kPadding, kPadding),
                         QSize(ThumbnailCache::kWidth, ThumbnailCache::kHeight)))
            .toImage()
            .convertToFormat(kDrawingFormat);
    }
    // The picture of a level as the canvas draws it, scaled to the overview's size.
    static QImage expected_picture(const Level& level) {
        // The scaling mode and the pixel format must match those behind the overview's thumbnails:
        // the images are compared exactly, and another filter would change pixels along every
        // edge.
        return drawn_level(level)
            .scaled(ThumbnailCache::kWidth, ThumbnailCache::kHeight, Qt::IgnoreAspectRatio,
                    Qt::SmoothTransformation)
            .convertToFormat(kDrawingFormat);
    }
    // The pixel of the mark frame left of a level's picture.
    QRgb mark_pixel(int number) {
        const QRect box = overview().level_rect(number);
        // Two pixels in from the box's left edge lies inside the 4 pixel padding, so the sample
        // meets the frame and never the picture. Half the height keeps it clear of the corners.
        const QPoint at = box.topLeft() + QPoint(kPadding - 2, box.height() / 2);
        return overview().list()->viewport()->grab(QRect(at, QSize(1, 1))).toImage().pixel(0, 0);
    }
    // Scrolls first so that the click lands inside the viewport, then takes the box at its new
    // position.
    void click_level(int number) {
        LevelOverviewList& list = *overview().list();
        list.scrollTo(list.model()->index(number - 1, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          overview().level_rect(number).center());
    }
};

TEST_F(OverviewTest, F2AndControlLOpenOneWindowBesideTheMainOne) {
    EXPECT_EQ(editor().level_overview(), nullptr);
    LevelOverview& opened = open();
    EXPECT_TRUE(opened.isVisible());
    EXPECT_EQ(opened.windowTitle(), QStringLiteral("Level Overview"));
    EXPECT_EQ(rows(), 0) << "no set yet";
    EXPECT_EQ(opened.pos(), place_beside(editor().frameGeometry(), opened.frameGeometry().width(),
                                         editor().screen()->availableGeometry()));

    // Closing only hides the window. The same object comes back with Ctrl+L, which is why the
    // reference `opened` may still be used below.
    opened.close();
    focus(editor().Picture1);
    QTest::keyClick(editor().Picture1, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(editor().level_overview(), &opened);
    EXPECT_TRUE(opened.isVisible());
    // Neither opening nor closing the overview may put a dialog, message or beep before the user.
    EXPECT_TRUE(host.calls.empty());

    editor().close();
    EXPECT_FALSE(opened.isVisible()) << "closing the main window closes the overview";
}

TEST(OverviewPlace, BesideTheMainWindowWhereTheScreenHasRoom) {
    const QRect screen(0, 0, 1280, 800);
    // QRect::right() is left + width - 1, here 300 + 579 - 1 = 878, so the first free column is
    // 879.
    const QRect main(300, 100, 579, 429); // right edge at x 878
    EXPECT_EQ(place_beside(main, 366, screen), QPoint(879, 100)) << "on the right";
    // 879 + 401 = 1280 fills the screen exactly and still counts as room; one pixel more does not.
    EXPECT_EQ(place_beside(main, 401, screen), QPoint(879, 100)) << "up to the screen's edge";
    const QRect main_on_the_right(700, 100, 579, 429);
    // On the right 1279 + 366 passes 1280, so the window goes left of the main one, at 700 - 366 =
    // 334.
    EXPECT_EQ(place_beside(main_on_the_right, 366, screen), QPoint(334, 100)) << "on the left";
    // The right side lacks one pixel and the left has only 300, so the window is pushed against
    // the screen's right edge, at 1280 - 402 = 878, and overlaps the main one.
    EXPECT_EQ(place_beside(main, 402, screen), QPoint(878, 100)) << "room on neither side";
    // Same fallback with a wide main window: 1280 - 366 = 914.
    EXPECT_EQ(place_beside(QRect(0, 0, 1200, 429), 366, screen), QPoint(914, 0));
    // An empty screen rectangle sets no limit, so the right side is taken.
    EXPECT_EQ(place_beside(main, 366, QRect()), QPoint(879, 100)) << "no screen known";
}

TEST_F(OverviewTest, ShowsEveryLevelAsTheCanvasDrawsItAndMarksTheShownOne) {
    const LevelSet set = numbered_set(7);
    load_set(set);
    open();
    ASSERT_EQ(rows(), 7);
    for (int number = 1; number <= 7; ++number) {
        EXPECT_EQ(shown_picture(number), expected_picture(set.level(number))) << number;
    }
    const QRgb mark = QColor(255, 200, 0).rgb();
    EXPECT_EQ(mark_pixel(1), mark);
    // Checking a neighbour as well proves that the colour marks the shown level and isn't part of
    // every box.
    EXPECT_NE(mark_pixel(2), mark);
    EXPECT_EQ(overview().list()->model()->index(3, 0).data().toString(), QStringLiteral("4"));
}

TEST_F(OverviewTest, AClickOrEnterShowsThatLevelInTheMainWindow) {
    load_set(numbered_set(9));
    open();
    // Drops the calls recorded while loading, so that the empty list checked at the end speaks
    // only for choosing levels.
    host.clear();
    click_level(6);
    EXPECT_EQ(editor().current_level, 6);
    EXPECT_EQ(editor().Label2->text(), QStringLiteral("Level 6"));
    EXPECT_EQ(canvas_with_sprites(), drawn_level(editor().level_set().level(6)));
    EXPECT_EQ(mark_pixel(6), QColor(255, 200, 0).rgb());

    LevelOverviewList& list = *overview().list();
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Right); // the keyboard focus moves, the level stays
    EXPECT_EQ(editor().current_level, 6);
    // The click left the keyboard focus on level 6 and the Right key moved it to 7; Enter then
    // chooses the focused level.
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(editor().current_level, 7);
    EXPECT_EQ(editor().Label2->text(), QStringLiteral("Level 7"));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(OverviewTest, FollowsPaintPasteInsertUndoAndLoad) {
    load_set(numbered_set(4));
    open();
    // This must stay a reference: the expected pictures below are made from the set as it stands
    // after each edit.
    const LevelSet& set = editor().level_set();

    press_canvas(Qt::LeftButton, 30, 30);
    move_canvas(Qt::LeftButton, 70, 30);
    QApplication::processEvents();
    EXPECT_EQ(shown_picture(1), expected_picture(set.level(1))) << "a press and a drag";

    click("Command6"); // copy level 1 ...
    // The paste goes to the level shown, so level 3 has to be shown between the copy and the
    // paste.
    editor().show_level(3);
    click("Command7"); // ... over level 3
    EXPECT_EQ(shown_picture(3), expected_picture(set.level(1))) << "a paste";

    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    host.yes_no_answers.push_back(true);
    click("Command9"); // a fresh level after level 3
    ASSERT_EQ(rows(), 5);
    EXPECT_EQ(shown_picture(4), expected_picture(Level{}));
    // The old level 4 has moved to 5, so its row must show the moved picture and not one
    // remembered for that number.
    EXPECT_EQ(shown_picture(5), expected_picture(set.level(5)));

    editor().history()->undo(); // the insert
    ASSERT_EQ(rows(), 4);
    editor().history()->undo(); // the paste
    // Compared with a newly made set, since the editor's own level 3 would agree even if the undo
    // had restored the wrong content.
    EXPECT_EQ(shown_picture(3), expected_picture(numbered_set(4).level(3))) << "an undo";

    // With the row count unchanged, an overview that refreshed only when the number of levels
    // changed would keep the old pictures and fail here.
    const LevelSet other = numbered_set(4, 1); // as many levels, all different
    load_set(other);
    for (int number = 1; number <= 4; ++number) {
        EXPECT_EQ(shown_picture(number), expected_picture(other.level(number))) << number;
    }
    EXPECT_EQ(mark_pixel(1), QColor(255, 200, 0).rgb());
}

TEST_F(OverviewTest, WithTheLargestSetDrawsOnlyWhatIsOnScreenAndOnlyWhatChanged) {
    load_set(numbered_set(kMaxLevelCount));
    LevelOverview& opened = open();
    ASSERT_EQ(rows(), kMaxLevelCount);
    const ThumbnailCache& cache = opened.cache();
    // Taken after open() has let the first painting finish; the checks that follow count from this
    // number.
    const long long first_page = cache.drawn();
    EXPECT_GT(first_page, 0);
    EXPECT_LT(first_page, 40) << "only the rows on screen are drawn";

    // repaint() paints at once, unlike update(), so the counter can be read on the next line.
    opened.list()->viewport()->repaint();
    EXPECT_EQ(cache.drawn(), first_page) << "a repaint draws nothing again";

    // The press changes level 1, which is shown after loading and is on the first page, so exactly
    // one more drawing is due.
    press_canvas(Qt::LeftButton, 30, 30);
    opened.list()->viewport()->repaint();
    EXPECT_EQ(cache.drawn(), first_page + 1) << "only the changed level is drawn again";

    // The last level, shown from the keyboard, is scrolled into sight.
    editor().show_level(kMaxLevelCount);
    QApplication::processEvents();
    EXPECT_TRUE(opened.list()->viewport()->rect().intersects(opened.level_rect(kMaxLevelCount)));
    // Jumping over thousands of rows may cost one more screenful at most; the rows passed on the
    // way must not be drawn.
    EXPECT_LT(cache.drawn(), first_page + 1 + 40);
}

// ---- the context menu ----

class OverviewMenuTest : public OverviewTest {
  protected:
    // Triggers the menu's entry `text` for a press on level `number` (0: below the levels).
    void choose_from_menu(int number, const char* text) {
        LevelOverviewList& list = *overview().list();
        // Two pixels in from the bottom right corner is empty space only while the levels don't
        // fill the viewport, so 0 suits small sets.
        QPoint at = list.viewport()->rect().bottomRight() - QPoint(2, 2);
        if (number > 0) {
            list.scrollTo(list.model()->index(number - 1, 0));
            at = overview().level_rect(number).center();
        }
        // The caller owns the menu that context_menu() returns. The entry is triggered directly
        // and the menu is never popped up, so nothing waits for input; a file answer must be
        // queued before this call, because the action runs inside trigger().
        std::unique_ptr<QMenu> menu(overview().context_menu(at));
        for (QAction* action : menu->actions()) {
            if (action->text() == QString::fromUtf8(text)) {
                ASSERT_TRUE(action->isEnabled()) << text;
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no entry " << text;
    }
    // Adds a level to the selection; unlike click_level() it must leave the level shown in the
    // main window as it is.
    void ctrl_click_level(int number) {
        LevelOverviewList& list = *overview().list();
        list.scrollTo(list.model()->index(number - 1, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          overview().level_rect(number).center());
    }
    static LevelSet read_set(const QByteArray& bytes) {
        test_support::SilentPrompts prompts;
        ReadOutcome outcome =
            read_level_bytes(std::string_view(bytes.constData(), bytes.size()), prompts);
        EXPECT_TRUE(outcome.loaded) << outcome.reason;
        return outcome.set;
    }
};

TEST_F(OverviewMenuTest, InsertLevelsFromFileGoesAfterTheLevelUnderThePointerAsOneStep) {
    const LevelSet set = numbered_set(5);
    const LevelSet more = numbered_set(3, 1);
    load_set(set);
    write_level_set(QStringLiteral("more.txt"), more);
    open();
    host.clear();

    host.file_answers.push_back(game_path(QStringLiteral("more.txt")));
    choose_from_menu(2, LevelOverview::kInsertFromFile);

    LevelSet expected = set;
    // Inserting at begin() + 2 puts the new levels after level 2: they become 3 to 5, and the old
    // levels 3 to 5 become 6 to 8.
    expected.levels.insert(expected.levels.begin() + 2, more.levels.begin(), more.levels.end());
    EXPECT_EQ(editor().level_set(), expected);
    EXPECT_EQ(editor().current_level, 3) << "the first level inserted is shown";
    ASSERT_EQ(rows(), 8);
    EXPECT_EQ(shown_picture(3), expected_picture(more.level(1)));
    // A successful insert ends with a beep, while a cancelled one leaves the dialog alone in the
    // list, as the last check of this test shows.
    ASSERT_EQ(host.kinds(), (std::vector{Kind::file_dialog, Kind::beep}));
    const HostCall dialog = host.calls.front();
    EXPECT_EQ(dialog.title, QStringLiteral("Insert levels from file"));
    // Compared as QDir and not as text, so that a different spelling of the same folder doesn't
    // matter.
    EXPECT_EQ(QDir(dialog.text), QDir(game_folder()));
    EXPECT_EQ(dialog.arguments, (QStringList{QStringLiteral("Level files (*.txt)"), "open"}));

    editor().history()->undo();
    EXPECT_EQ(editor().level_set(), set) << "one step takes every inserted level back";
    EXPECT_EQ(editor().current_level, 1);
    // The redo also puts the set back to 8 levels, on which the next insert builds.
    editor().history()->redo();
    EXPECT_EQ(editor().level_set(), expected);

    // Below the levels: after the last one. A cancelled dialog changes nothing.
    host.clear();
    host.file_answers.push_back(game_path(QStringLiteral("more.txt")));
    choose_from_menu(0, LevelOverview::kInsertFromFile);
    expected.levels.insert(expected.levels.end(), more.levels.begin(), more.levels.end());
    EXPECT_EQ(editor().level_set(), expected);
    host.clear();
    // No file answer is queued this time, which the host takes as a cancelled dialog.
    choose_from_menu(1, LevelOverview::kInsertFromFile);
    EXPECT_EQ(editor().level_set(), expected);
    EXPECT_EQ(host.kinds(), std::vector{Kind::file_dialog});
}

TEST_F(OverviewMenuTest, InsertRefusesARejectedFileAndMoreThanTheLargestSet) {
    load_set(numbered_set(3));
    write_game_file(QStringLiteral("bad.txt"),
                    "[levels]\r\nNumberPresent=1\r\n[1]\r\n98765432100000000000\r\n");
    open();
    // A copy, so that it still holds the three levels if an insert were to change the editor's
    // set.
    const LevelSet before = editor().level_set();
    host.clear();
    host.file_answers.push_back(game_path(QStringLiteral("bad.txt")));
    choose_from_menu(1, LevelOverview::kInsertFromFile);
    EXPECT_EQ(editor().level_set(), before);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages().front().title, QStringLiteral("Critical error!"));
    EXPECT_TRUE(editor().isVisible()) << "a rejected file to insert does not end the editor";

    // The smallest excess there is: 3 + 32765 = 32768, one above the limit of 32767. The insert
    // must be refused whole and not cut to fit.
    write_level_set(QStringLiteral("big.txt"), numbered_set(kMaxLevelCount - 2));
    host.clear();
    host.file_answers.push_back(game_path(QStringLiteral("big.txt")));
    choose_from_menu(1, LevelOverview::kInsertFromFile);
    EXPECT_EQ(editor().level_set(), before);
    // After the reader's notice about a count above 1000.
    ASSERT_FALSE(host.messages().empty());
    // The refusal is the last message, because the file is read, with its own notices, before the
    // counts are added up.
    EXPECT_EQ(host.messages().back().text,
              QStringLiteral("The set has 3 levels and the file 32765 more: a set holds at most "
                             "32767.\r\nNo level was inserted."));
    EXPECT_EQ(host.messages().back().title, QStringLiteral("Insert levels from file"));
}

TEST_F(OverviewMenuTest, SaveTheseLevelsAsWritesTheSelectedLevels) {
    LevelSet set = numbered_set(6);
    // The version belongs to the set and not to a level, so the saved part has to carry it over.
    set.version_x100 = 101.0f;
    load_set(set);
    open();
    click_level(2);
    ctrl_click_level(5);
    EXPECT_EQ(editor().current_level, 2) << "a click with Ctrl selects, it does not choose";
    EXPECT_EQ(overview().selected_levels(), (QList<int>{2, 5}));
    host.clear();

    host.file_answers.push_back(game_path(QStringLiteral("part.txt")));
    // Level 5 is part of the selection, so pressing on it keeps both levels selected and both are
    // saved.
    choose_from_menu(5, LevelOverview::kSaveSelection);

    LevelSet expected;
    expected.version_x100 = 101.0f;
    // In the new file the levels are numbered afresh: 2 and 5 become 1 and 2.
    expected.levels = {set.level(2), set.level(5)};
    EXPECT_EQ(read_set(read_game_file(QStringLiteral("part.txt"))), expected);
    ASSERT_EQ(host.kinds(), (std::vector{Kind::file_dialog, Kind::beep}));
    EXPECT_EQ(host.calls.front().title, QStringLiteral("Save these levels as"));
    EXPECT_EQ(host.calls.front().arguments.back(), QStringLiteral("save"));
    // Saving a part must leave the set being edited untouched.
    EXPECT_EQ(editor().level_set(), set);

    // A press on a level not selected saves that level alone.
    host.file_answers.push_back(game_path(QStringLiteral("one.txt")));
    choose_from_menu(3, LevelOverview::kSaveSelection);
    expected.levels = {set.level(3)};
    EXPECT_EQ(read_set(read_game_file(QStringLiteral("one.txt"))), expected);
    EXPECT_EQ(overview().selected_levels(), (QList<int>{3}));
}

} // namespace
} // namespace nestwright::testing
