// The canvas's keys, its hover readout and dropping a level file on the window.
#include "editor_fixture.h"

#include "hover_readout.h"
#include "level_canvas.h"
#include "level_drawing.h"
#include "level_file.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QToolTip>
#include <QUrl>

namespace nestwright::testing {
namespace {

class KeysTest : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_NE(start_editor(), nullptr);
        new_file(QStringLiteral("8"));
        focus(editor().Picture1);
        host.clear();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(editor().Picture1, key, modifiers);
    }
};

TEST_F(KeysTest, PageKeysWalkTheLevels) {
    key(Qt::Key_PageDown);
    key(Qt::Key_PageDown);
    EXPECT_EQ(editor().current_level, 3);
    key(Qt::Key_PageUp);
    EXPECT_EQ(editor().current_level, 2);
}

TEST_F(KeysTest, NumberKeysChooseTheToolsInPaletteOrder) {
    const TileCode expected[] = {tile::wall,   tile::egg,   tile::seed,
                                 tile::ladder, tile::hwall, tile::sladder};
    for (int i = 0; i < 6; ++i) {
        key(static_cast<Qt::Key>(Qt::Key_1 + i));
        EXPECT_EQ(editor().current_tool, expected[i]) << "key " << i + 1;
    }
    // The hidden brick notice came once, with the hidden brick key.
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].title, QStringLiteral("Important:"));
}

TEST_F(KeysTest, ControlSSavesWithTheSaveChecks) {
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read_game_file(QStringLiteral("Output File.txt")).toStdString(),
              level_file_text(editor().level_set()));
    EXPECT_EQ(host.beeps(), 1);
    host.yes_no_answers.push_back(false);
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(host.count(HostCall::Kind::question), 1);
    EXPECT_EQ(host.of_kind(HostCall::Kind::question)[0].text,
              QStringLiteral("Overwrite existing file"));
}

TEST(HoverReadout, NamesTheCornerCells) {
    Level level;
    level.grid[0][0] = tile::wall;
    level.grid[26][19] = 8;
    EXPECT_EQ(hover_readout(level, 1, 1),
              QStringLiteral("Column 1, row 1: wall\nChicken X 1, Y 27\nStart X 0, Y 0"));
    EXPECT_EQ(hover_readout(level, 20, 27),
              QStringLiteral("Column 20, row 27: code 8 (not drawn)\nChicken X 20, Y 1\n"
                             "Start X 156, Y 216"));
}

TEST_F(KeysTest, TypedReadoutValuesPutTheObjectsOnTheCell) {
    const int column = 7;
    const int row = 10;
    const QPoint start = start_position_for_cell(column, row);
    paste_into(control<QLineEdit>("Text1"), QString::number(column));
    paste_into(control<QLineEdit>("Text4"), QString::number(28 - row));
    paste_into(control<QLineEdit>("manx"), QString::number(start.x()));
    paste_into(control<QLineEdit>("many"), QString::number(start.y()));
    const Level& level = editor().level_set().level(1);
    const QRect cell = cell_rect(column, row);
    // The hen's feet stand in the cell's bottom pixel row, in its column.
    const QPoint hen = bird_position(level.chickens[0].x, level.chickens[0].y);
    EXPECT_EQ(hen.x(), cell.left());
    EXPECT_EQ(hen.y() + 29, cell.bottom());
    // The man is drawn within a pixel or two of the cell's corner.
    const QPoint man = man_position(level.start_x, level.start_y);
    EXPECT_LE(std::abs(man.x() - cell.left()), 2);
    EXPECT_LE(std::abs(man.y() - cell.top()), 2);
}

TEST_F(KeysTest, HoverShowsTheReadoutAsATooltip) {
    move_canvas(Qt::NoButton, 25, 20);
    EXPECT_EQ(QToolTip::text(), hover_readout(editor().level_set().level(1), 2, 2));
}

TEST_F(KeysTest, ADroppedLevelFileLoadsLikeLoadFile) {
    LevelSet set;
    new_level_set(set, 3);
    set.level(1).elevator = 9;
    write_game_file(QStringLiteral("dropped.txt"), QByteArray::fromStdString(level_file_text(set)));
    drop_file(game_path(QStringLiteral("dropped.txt")));
    EXPECT_EQ(editor().level_set(), set);
    EXPECT_EQ(editor().current_level, 1);
    EXPECT_EQ(host.beeps(), 1);
}

TEST_F(KeysTest, ADroppedRejectedFileKeepsTheSet) {
    const LevelSet before = editor().level_set();
    write_game_file(QStringLiteral("bad.txt"), "[levels]\r\nNumberPresent=1\r\n[1]\r\n9000\r\n");
    drop_file(game_path(QStringLiteral("bad.txt")));
    EXPECT_EQ(editor().level_set(), before);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].title, QStringLiteral("Critical error!"));
}

} // namespace
} // namespace nestwright::testing
