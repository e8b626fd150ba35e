// nestwright-cli render against the editor itself: the picture of each level equals, pixel
// for pixel, the real window's canvas showing that level once its sprites are painted.
#include "cli/commands.h"
#include "cli/render_command.h"
#include "core/level_file.h"
#include "tests/cli/render_levels.h"
#include "tests/ui/editor_fixture.h"

#include <QImage>
#include <sstream>
#include <string>

namespace nestwright::testing {
namespace {

class RenderWindowTest : public EditorFixture {
  protected:
    // Renders level `number` of the game file `name` with the command-line tool.
    QImage render(const QString& name, int number) {
        const QString out = game_path(QStringLiteral("level%1.png").arg(number));
        std::ostringstream out_text;
        std::ostringstream err_text;
        const int code = cli::run_cli(
            {"render", game_path(name).toStdString(), std::to_string(number), out.toStdString()},
            out_text, err_text, cli::render_levels);
        EXPECT_EQ(code, cli::kExitOk) << err_text.str();
        QImage image;
        EXPECT_TRUE(image.load(out, "PNG"));
        return image.convertToFormat(QImage::Format_RGB32);
    }

    QImage window_canvas() { return canvas_with_sprites().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(RenderWindowTest, EachLevelEqualsTheWindowsCanvas) {
    write_game_file(QStringLiteral("set.txt"),
                    QByteArray::fromStdString(level_file_text(three_levels())));
    ASSERT_NE(start_editor(), nullptr);
    load_game_file(QStringLiteral("set.txt"));
    ASSERT_TRUE(editor().set_loaded);

    // Forward with Next, then back to the first level with Previous: what the canvas showed
    // before, sprites included, is all painted over by the full refresh.
    for (const int number : {1, 2, 3, 2, 1}) {
        SCOPED_TRACE(number);
        while (editor().current_level < number) {
            click("Command4");
        }
        while (editor().current_level > number) {
            click("Command2");
        }
        ASSERT_EQ(editor().current_level, number);
        EXPECT_TRUE(render(QStringLiteral("set.txt"), number) == window_canvas())
            << "the picture differs from the canvas";
    }
}

} // namespace
} // namespace nestwright::testing
