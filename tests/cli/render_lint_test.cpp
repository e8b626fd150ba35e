// nestwright-cli render and check --lint: pictures drawn as the canvas draws them, the exit
// codes of their errors, and the lint findings on small levels.
#include "cli/commands.h"
#include "cli/lint_report.h"
#include "cli/render.h"
#include "cli/render_command.h"
#include "core/level_file.h"
#include "core/level_lint.h"
#include "core/level_set.h"
#include "drawing/level_drawing.h"
#include "tests/cli/cli_run.h"
#include "tests/cli/render_levels.h"
#include "tests/common/printed_lines.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

using namespace nestwright;
using nestwright::test_support::folder_listing;
using nestwright::test_support::InScratchFolder;
using nestwright::test_support::read_file_bytes;
using nestwright::test_support::write_file_bytes;
using nestwright::testing::busy_level;
using nestwright::testing::ladder_level;
using nestwright::testing::set_cell;
using nestwright::testing::three_levels;

namespace {

using nestwright::testing::CliResult;

// Runs the command line inside the test process, with cli::render_levels handed over as the
// drawing step. Most tests go this way; TheToolDrawsThroughItsDrawingProgram compares its result
// with that of the real program.
CliResult run(const std::vector<std::string>& args) {
    return nestwright::testing::run_tool(args, cli::render_levels);
}

// The picture a render left, or nothing when it left none.
QByteArray read_bytes(const QString& name) {
    // A file that cannot be opened gives an empty array, the same as an empty file. Tests that
    // compare two results of this function therefore treat "no picture on either side" as equal,
    // which is what a refused render should give.
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write_set(const std::string& name, const LevelSet& set) {
    write_file_bytes(name, level_file_text(set));
}

// Every test runs in a fresh folder of its own, which is the working folder meanwhile.
class InTemporaryFolder {
  protected:
    // The member m_folder is built before this body runs, so the fresh folder is already in place
    // when drawing is prepared. The fixtures name this class as their first base, so the folder
    // also outlives the googletest part of the fixture.
    InTemporaryFolder() { cli::prepare_drawing(); }

    QStringList folder_entries() const {
        // QDir sorts by name unless told otherwise, so expected lists must be written in
        // alphabetical order. Without QDir::System it leaves out FIFOs and device nodes, so the
        // tests that make those use folder_listing instead.
        return QDir::current().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

  private:
    InScratchFolder m_folder{"render-test"};
};

// The canvas as Form1 leaves it after a full refresh and one tick of Timer1: paint_cell for
// the 27 rows of each column in turn, then the sprites.
QImage canvas_of(const Level& level) {
    // Builds the expected picture straight from the drawing library, without going through the
    // command line. The white fill comes first because a new QImage holds undefined pixels, and
    // the sprites come last because they lie over the cells.
    QImage image(kDrawingWidth, kDrawingHeight, kDrawingFormat);
    image.fill(Qt::white);
    const Pictures& pictures = Pictures::built_in();
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            paint_cell(image, pictures, level, column, row);
        }
    }
    paint_sprites(image, pictures, level);
    // QImage's == treats images of different formats as different, whatever their pixels. This
    // function and read_png both end in RGB32, so a comparison between them is about the picture
    // alone.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage read_png(const QString& name) {
    QImage image;
    // A file that does not load is recorded as a failure but does not stop the test. The image is
    // then null, so the size and pixel comparisons that follow fail as well instead of passing by
    // accident.
    EXPECT_TRUE(image.load(name, "PNG")) << name.toStdString();
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage part(const QImage& image, const cli::SheetBox& box) {
    return image.copy(box.x, box.y, box.width, box.height);
}

// ---- render ----

class RenderTest : public InTemporaryFolder, public ::testing::Test {};

TEST_F(RenderTest, DrawsEachLevelAsTheCanvasShowsIt) {
    const LevelSet set = three_levels();
    write_set("set.txt", set);
    // Level numbers on the command line and in set.level() both start at 1, so the loop runs from
    // 1 up to and including the count. Level 2, for example, goes to level2.png and reports "level
    // 2 of 3".
    for (int number = 1; number <= set.level_count(); ++number) {
        SCOPED_TRACE(number);
        const std::string out = "level" + std::to_string(number) + ".png";

        const CliResult result = run({"render", "set.txt", std::to_string(number), out});

        EXPECT_EQ(result.code, cli::kExitOk);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, out + ": written, level " + std::to_string(number) + " of 3\n");
        const QImage drawn = read_png(QString::fromStdString(out));
        EXPECT_EQ(drawn.size(), QSize(kDrawingWidth, kDrawingHeight));
        EXPECT_TRUE(drawn == canvas_of(set.level(number))) << "the picture differs";
    }
}

TEST_F(RenderTest, ReadsALineFeedFileAsCheckDoes) {
    std::string text = level_file_text(three_levels());
    // Taking out the carriage returns leaves lines that end in a bare line feed. The loader still
    // accepts such a file: it prints its question on the error stream, waits for no answer, and
    // the render ends with the success code.
    std::erase(text, '\r');
    write_file_bytes("lf.txt", text);

    const CliResult result = run({"render", "lf.txt", "2", "out.png"});

    EXPECT_EQ(result.code, cli::kExitOk);
    EXPECT_EQ(result.err,
              "question: This file contains no carriage returns. It is a level file, isn't it?\n");
    EXPECT_TRUE(read_png("out.png") == canvas_of(busy_level()));
    // The input and the picture are the whole content of the folder, so neither a temporary file
    // nor a converted copy of the level file may stay behind.
    EXPECT_EQ(folder_entries(), (QStringList{"lf.txt", "out.png"}));
}

// nestwright-cli, run as a user runs it, hands render to its drawing program: the same
// lines, exit codes and pictures as render drawn in-process.
TEST_F(RenderTest, TheToolDrawsThroughItsDrawingProgram) {
    write_set("set.txt", three_levels());
    std::string text = level_file_text(three_levels());
    std::erase(text, '\r');
    write_file_bytes("lf.txt", text);
    const QString out = QStringLiteral("out.png");

    // The first three argument lists succeed: one level, one level from a line-feed file, and a
    // sheet. The last three fail: a level past the end, a level that is not a number, and a
    // missing file. Both kinds must come out the same through the separate program.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"render", "set.txt", "2", "out.png"},
                                               {"render", "lf.txt", "3", "out.png"},
                                               {"render", "set.txt", "--sheet", "out.png"},
                                               {"render", "set.txt", "4", "out.png"},
                                               {"render", "set.txt", "two", "out.png"},
                                               {"render", "missing.txt", "1", "out.png"}}) {
        SCOPED_TRACE(args[1] + " " + args[2]);
        QStringList arguments;
        for (const std::string& arg : args) {
            arguments << QString::fromStdString(arg);
        }
        QProcess tool;
        tool.start(QStringLiteral(NESTWRIGHT_CLI_PROGRAM), arguments);
        // waitForFinished also returns false when the program could not be started, so a wrong
        // program path ends the test here instead of giving empty output to compare. The limit of
        // 60000 milliseconds keeps a hanging tool from blocking the run.
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
        // The tool's picture is read and then deleted before the in-process run. Otherwise a
        // render that wrote nothing could be credited with the file the tool left, and the two
        // runs would not start from the same folder.
        const QByteArray tool_picture = read_bytes(out);
        QFile::remove(out);

        const CliResult in_process = run(args);

        EXPECT_EQ(tool.exitCode(), in_process.code);
        EXPECT_EQ(nestwright::testing::printed_lines(tool.readAllStandardOutput().toStdString()),
                  in_process.out);
        EXPECT_EQ(nestwright::testing::printed_lines(tool.readAllStandardError().toStdString()),
                  in_process.err);
        // The PNG files must agree byte for byte, not just pixel for pixel. For the three failing
        // argument lists both arrays are empty, which shows that neither way of running left a
        // picture.
        EXPECT_EQ(tool_picture, read_bytes(out));
        QFile::remove(out);
    }
}

TEST_F(RenderTest, SheetShowsEveryLevelInOrderWithItsNumber) {
    LevelSet set = three_levels();
    set.levels.push_back(ladder_level());
    // Level 4 would otherwise be a copy of level 3, and level 5 a copy of level 2. The moved lift
    // and the removed hens make them differ, so a sheet that repeats or swaps these levels cannot
    // pass.
    set.levels.back().elevator = 7;
    set.levels.push_back(busy_level());
    set.levels.back().chickens = {};
    write_set("set.txt", set);

    const CliResult result = run({"render", "set.txt", "--sheet", "sheet.png"});

    EXPECT_EQ(result.code, cli::kExitOk);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "sheet.png: written, sheet of 5 levels, version 102\n");
    const QImage sheet = read_png("sheet.png");
    const cli::SheetBox size = cli::sheet_size(5);
    // This has to be an assertion that stops the test, since the boxes cut out below make sense
    // only on a sheet of the expected size.
    ASSERT_EQ(sheet.size(), QSize(size.width, size.height));
    // Four to a row: two rows, the second holding one level.
    EXPECT_EQ(size.width, 4 * cli::kSheetPictureWidth + 5 * cli::kSheetGap);
    // Gaps lie between the rows and also along the top and bottom edges, so two rows need three
    // gaps. In the same way four pictures across need five. A label's height is added to each
    // row's picture height.
    EXPECT_EQ(size.height,
              2 * (cli::kSheetPictureHeight + cli::kSheetLabelHeight) + 3 * cli::kSheetGap);
    // The top left corner lies in the outer gap, so its colour is the sheet's background. Reading
    // it from the picture avoids fixing a colour in the test.
    const QColor ground = sheet.pixelColor(0, 0);
    std::vector<QImage> labels;
    // Eight is two full rows of four places. Index 0 holds level 1 and index 4 holds level 5, the
    // first place of the second row; indexes 5 to 7 are unused and must show plain background.
    for (int index = 0; index < 8; ++index) {
        SCOPED_TRACE(index);
        const QImage picture = part(sheet, cli::sheet_picture_box(index));
        const QImage label = part(sheet, cli::sheet_label_box(index));
        if (index >= set.level_count()) {
            QImage empty(picture.size(), QImage::Format_RGB32);
            empty.fill(ground);
            EXPECT_TRUE(picture == empty) << "an unused place is not blank";
            continue;
        }
        // The comparison is pixel for pixel, so the size, the aspect ratio mode and the smooth
        // scaling used here must match what the sheet does. A change of scaling in the sheet needs
        // the same change here.
        const QImage expected = canvas_of(set.level(index + 1))
                                    .scaled(cli::kSheetPictureWidth, cli::kSheetPictureHeight,
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_TRUE(picture == expected) << "not the level's picture";
        QImage blank(label.size(), QImage::Format_RGB32);
        blank.fill(ground);
        EXPECT_FALSE(label == blank) << "no number under the picture";
        labels.push_back(label);
    }
    // The numbers are not read from the picture; it is enough that neighbouring labels differ.
    // labels[i - 1] belongs to level i and labels[i] to level i + 1, so at i = 1 the message names
    // levels 1 and 2.
    for (std::size_t i = 1; i < labels.size(); ++i) {
        EXPECT_FALSE(labels[i] == labels[i - 1]) << "levels " << i << " and " << i + 1;
    }
}

// One failing command line and what it must give. The name is also used as the suffix of the
// test's name, so it must be unique and hold just letters, digits and underscores.
struct RenderErrorCase {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string err; // exact, or the first part when `err_is_prefix`
    // Set for the two cases whose message goes on with a reason after its last colon, a missing
    // input file and a missing output folder. That reason is left unchecked; the other cases
    // compare the whole text.
    bool err_is_prefix = false;
};
void PrintTo(const RenderErrorCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_F(RenderTest, SheetOfMoreThanAThousandLevelsIsRefusedBeforeDrawing) {
    LevelSet set;
    // The count is the largest a signed 16-bit number holds. The file still loads, with a notice,
    // so the error stream holds two lines in a fixed order: first the loader's notice, then the
    // refusal of the sheet.
    new_level_set(set, 32767);
    write_set("big.txt", set);
    const CliResult result = run({"render", "big.txt", "--sheet", "sheet.png"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "notice: Invalid 'numberpresent' variable!\n"
                          "error: cannot write sheet.png: a contact sheet holds at most 1000 "
                          "levels, and this set has 32767; render FILE LEVEL OUT draws the "
                          "levels one by one\n");
    EXPECT_FALSE(QFile::exists(QStringLiteral("sheet.png")));
}

class RenderErrorTest : public InTemporaryFolder,
                        public ::testing::TestWithParam<RenderErrorCase> {};

// Ends the usage errors, those with exit code 2. Errors about a file, a level number or an output
// have exit code 1 and do not carry this hint. It starts with a line feed because the messages
// before it have none.
const std::string kTry = "\nTry 'nestwright-cli --help' for more information.\n";

TEST_P(RenderErrorTest, ExitsWithItsCodeAndKeepsTheOutput) {
    const RenderErrorCase& c = GetParam();
    write_set("set.txt", three_levels());
    // The section name lacks its final s, so the loader rejects the file at its first line. The
    // two RejectedFile cases use it, one for a single level and one for a sheet.
    write_file_bytes("bad.txt", "[level]\r\nNumberPresent=1\r\n");
    // The bytes are no picture at all, so a failed render that replaces, empties or removes
    // out.png is sure to show in the comparison after the run.
    const QByteArray old_out = "an older picture";
    write_file_bytes("out.png", old_out.toStdString());
    // Taken once all the input files are written. The same list after the run shows that a refused
    // render leaves no temporary file and creates no new output.
    const QStringList entries = folder_entries();

    const CliResult result = run(c.args);

    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.out, "");
    if (c.err_is_prefix) {
        // substr cuts off at the end of a message that is too short, so such a message fails the
        // comparison rather than throwing an exception.
        EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
    } else {
        EXPECT_EQ(result.err, c.err);
    }
    EXPECT_EQ(read_bytes("out.png"), old_out);
    EXPECT_EQ(folder_entries(), entries);
}

// A LEVEL made of digits, with or without a minus sign, is a number however large: -2 is not taken
// for an option, and the twenty digits of HugeLevel are out of range with exit code 1, printed as
// typed. "2a" is not a number, so it is a usage error with exit code 2.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RenderErrorTest,
    ::testing::Values(
        RenderErrorCase{"RejectedFile",
                        {"render", "bad.txt", "1", "out.png"},
                        1,
                        "rejected: line 1: the first line is not [levels]\n"},
        RenderErrorCase{"RejectedFileSheet",
                        {"render", "bad.txt", "--sheet", "out.png"},
                        1,
                        "rejected: line 1: the first line is not [levels]\n"},
        RenderErrorCase{"MissingFile",
                        {"render", "none.txt", "1", "out.png"},
                        1,
                        "rejected: cannot open the file: ",
                        true},
        RenderErrorCase{"LevelZero",
                        {"render", "set.txt", "0", "out.png"},
                        1,
                        "error: level 0 is out of range: set.txt has 3 levels, version 102\n"},
        RenderErrorCase{"LevelAfterTheLast",
                        {"render", "set.txt", "4", "out.png"},
                        1,
                        "error: level 4 is out of range: set.txt has 3 levels, version 102\n"},
        RenderErrorCase{"NegativeLevel",
                        {"render", "set.txt", "-2", "out.png"},
                        1,
                        "error: level -2 is out of range: set.txt has 3 levels, version 102\n"},
        RenderErrorCase{
            "HugeLevel",
            {"render", "set.txt", "99999999999999999999", "out.png"},
            1,
            "error: level 99999999999999999999 is out of range: set.txt has 3 levels, version "
            "102\n"},
        RenderErrorCase{"OutputFolderMissing",
                        {"render", "set.txt", "1", "no-such-folder/out.png"},
                        1,
                        "error: cannot write no-such-folder/out.png: ",
                        true},
        RenderErrorCase{"LevelNotANumber",
                        {"render", "set.txt", "2a", "out.png"},
                        2,
                        "nestwright-cli: LEVEL must be a whole number, not '2a'" + kTry},
        RenderErrorCase{"NoLevel",
                        {"render", "set.txt", "out.png"},
                        2,
                        "nestwright-cli: render needs FILE, LEVEL and OUT, or FILE --sheet OUT" +
                            kTry},
        RenderErrorCase{"SheetAndLevel",
                        {"render", "set.txt", "1", "--sheet", "out.png"},
                        2,
                        "nestwright-cli: render --sheet needs FILE and OUT" + kTry},
        RenderErrorCase{"UnknownOption",
                        {"render", "--scale", "set.txt", "1", "out.png"},
                        2,
                        "nestwright-cli: unknown option '--scale' for render" + kTry}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- where render writes ----

#ifndef _WIN32
// What a render's OUT may be before it is written, made at `path`: the reason it cannot be
// made here, or nothing.
struct OutputCase {
    const char* name;
    // Called with out.png and with level.txt, and again for the sheet, so it must derive further
    // names from `path`; the present cases add .pipe or .other. A case that needs a new suffix
    // must also add it to the names that IsWrittenAsALevelFileIs removes after each pass. An empty
    // result means the target was made.
    std::function<std::string(const std::string& path)> make;
    std::string refusal; // in a level-file save's words; empty for a target that is written
};
void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.name;
}

std::string errno_text() {
    // Must be called straight after the system call that failed, since another library call in
    // between may change errno.
    return std::generic_category().message(errno);
}

// An entry as a test compares it before and after: what it is, its permission bits, how many
// names it has, and a file's bytes.
std::string entry_at(const std::string& path) {
    struct stat status {};
    // lstat describes a symbolic link itself, where stat would describe what it points to. A
    // render that replaced link_to_a_fifo's link by a file would thus show as a change of kind.
    if (::lstat(path.c_str(), &status) != 0) {
        return "missing";
    }
    const char* kind = S_ISREG(status.st_mode)    ? "file"
                       : S_ISFIFO(status.st_mode) ? "fifo"
                       : S_ISCHR(status.st_mode)  ? "device"
                       : S_ISDIR(status.st_mode)  ? "folder"
                       : S_ISLNK(status.st_mode)  ? "link"
                                                  : "other";
    // The mode is printed as a decimal number, so 0444 shows as 292. The read_only_file case reads
    // "file mode 292 names 1 bytes an older picture". That matters just for reading failures, as
    // the text is compared with another one made here.
    std::string entry = std::string(kind) + " mode " + std::to_string(status.st_mode & 07777) +
                        " names " + std::to_string(status.st_nlink);
    // The content is read for regular files alone: opening a FIFO for reading waits until
    // something opens it for writing.
    if (S_ISREG(status.st_mode)) {
        const std::string bytes = read_file_bytes(path);
        entry +=
            bytes.size() <= 64 ? " bytes " + bytes : " " + std::to_string(bytes.size()) + " bytes";
    }
    return entry;
}

std::vector<OutputCase> output_cases() {
    // The empty string it returns means "made". The cases that call it and then change the file
    // ignore that result and report on their own system call.
    const auto older_file = [](const std::string& path) {
        write_file_bytes(path, "an older picture");
        return std::string();
    };
    const auto fifo = [](const std::string& path) {
        return ::mkfifo(path.c_str(), 0644) == 0 ? std::string() : "mkfifo: " + errno_text();
    };
    return {
        // The system's own /dev/null is not to be risked: a copy of it, which only root makes.
        {"device_like_dev_null",
         [](const std::string& path) {
             // Creating a device node needs a privilege that ordinary users lack. The call then
             // fails, and the text returned here becomes the reason the test is skipped.
             return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0
                        ? std::string()
                        : "only root can make a device node: mknod: " + errno_text();
         },
         "It is a device, not a regular file"},
        {"fifo", fifo, "It is a named pipe (FIFO), not a regular file"},
        {"link_to_a_fifo",
         [fifo](const std::string& path) {
             // The helper is captured by value because these functions are stored in the returned
             // list and run long after output_cases has ended; a captured reference would point to
             // a variable that is gone.
             const std::string why = fifo(path + ".pipe");
             if (!why.empty()) {
                 return why;
             }
             // The target is a relative name, which the system resolves from the folder holding
             // the link. That works because link and FIFO lie side by side in the working folder.
             // The expected refusal speaks of the FIFO, so the link is followed before the target
             // is judged.
             return ::symlink((path + ".pipe").c_str(), path.c_str()) == 0
                        ? std::string()
                        : "symlink: " + errno_text();
         },
         "It is a named pipe (FIFO), not a regular file"},
        {"folder",
         [](const std::string& path) {
             std::filesystem::create_directory(path);
             write_file_bytes(path + "/inside", "inside");
             return std::string();
         },
         "It is a folder, not a regular file"},
        // Marked read-only by its owner: not replaced, whoever renders (root too).
        {"read_only_file",
         [older_file](const std::string& path) {
             // The content is written before the permissions are taken away, because a user other
             // than root could not open a 0444 file for writing.
             older_file(path);
             return ::chmod(path.c_str(), 0444) == 0 ? std::string() : "chmod: " + errno_text();
         },
         std::make_error_code(std::errc::permission_denied).message()},
        // A file with a second name is written as a level file with one is.
        {"hard_link",
         [older_file](const std::string& path) {
             older_file(path);
             return ::link(path.c_str(), (path + ".other").c_str()) == 0 ? std::string()
                                                                         : "link: " + errno_text();
         },
         ""},
    };
}

class RenderOutputTest : public InTemporaryFolder, public ::testing::TestWithParam<OutputCase> {};

// A picture goes where a level file would go, and nowhere else: each OUT a level-file save
// refuses is refused in the same words and left exactly as it was, and one it writes ends as
// the level file ends (a hard link kept or split alike).
TEST_P(RenderOutputTest, IsWrittenAsALevelFileIs) {
    const OutputCase& c = GetParam();
    const LevelSet set = three_levels();
    write_set("set.txt", set);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"render", "set.txt", "2", "out.png"}, {"render", "set.txt", "--sheet", "out.png"}}) {
        SCOPED_TRACE(args[2]);
        for (const char* target : {"out.png", "level.txt"}) {
            // The same kind of target is made twice, out.png for the render and level.txt for the
            // level-file save, so that the two can be compared. GTEST_SKIP returns from the test
            // body, so a target that cannot be made here skips the whole case.
            if (const std::string why = c.make(target); !why.empty()) {
                GTEST_SKIP() << why;
            }
        }
        // Both records are taken after the targets exist and before either write, so what they
        // show is the state that a refusal must preserve.
        const std::string before = entry_at("out.png");
        const std::set<std::string> entries = folder_listing();

        const CliResult result = run(args);
        const WriteResult saved = write_level_file("level.txt", set);

        // An empty refusal stands for a successful save here, so this one line checks both kinds
        // of case. It also ties the texts in output_cases to the level-file save, and the render's
        // message is then checked against the same texts.
        EXPECT_EQ(saved.error, c.refusal) << "the level-file save";
        EXPECT_EQ(folder_listing(), entries) << "no temporary file stays";
        if (c.refusal.empty()) {
            EXPECT_EQ(result.code, cli::kExitOk) << result.err;
            EXPECT_EQ(result.err, "");
            // These eight bytes are the signature that opens a PNG file. They tell a real picture
            // from the older text, which was at the same name before the run.
            EXPECT_TRUE(read_bytes("out.png").startsWith("\x89PNG\r\n\x1a\n"));
            // Both names hold the new file, or the second one keeps the old: as for the level
            // file.
            EXPECT_EQ(read_file_bytes("out.png.other") == read_file_bytes("out.png"),
                      read_file_bytes("level.txt.other") == read_file_bytes("level.txt"));
        } else {
            EXPECT_EQ(result.code, cli::kExitRejected);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "error: cannot write out.png: " + c.refusal + "\n");
            EXPECT_EQ(entry_at("out.png"), before);
        }
        for (const char* made : {"out.png", "out.png.pipe", "out.png.other", "level.txt",
                                 "level.txt.pipe", "level.txt.other"}) {
            ::chmod(made, 0644);
            std::filesystem::remove_all(made);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, RenderOutputTest, ::testing::ValuesIn(output_cases()),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

// ---- lint ----

// The man and the hens stand where the canvas draws them.
TEST(LintGeometry, FiguresStandWhereTheyAreDrawn) {
    // The lint works out positions on its own, apart from the drawing code, and the two must not
    // drift apart. The values take in both ends of the 16-bit range, zero and its neighbours, and
    // numbers around 78 and 156, where rounding or an edge could make them differ.
    for (const std::int16_t x : {-32768, -1, 0, 1, 4, 77, 78, 155, 156, 157, 32767}) {
        for (const std::int16_t y : {-32768, -1, 0, 1, 12, 100, 199, 200, 216, 32767}) {
            const QPoint drawn = man_position(x, y);
            EXPECT_EQ(man_top_left(x, y), (PixelPoint{drawn.x(), drawn.y()})) << x << ", " << y;
        }
    }
    for (const std::uint8_t x : {1, 7, 20}) {
        for (const std::uint8_t y : {1, 13, 27}) {
            const QPoint drawn = bird_position(x, y);
            // A hen's y counts from the bottom of the grid while rows count from the top. So y 1
            // is row 27, y 13 is row 15 and y 27 is row 1.
            EXPECT_EQ(figure_cell({drawn.x(), drawn.y()}), chicken_cell({x, y}));
            EXPECT_EQ(chicken_cell({x, y}), (GridCell{x, 28 - y}));
        }
    }
    // The cell is the one with the man's feet, hence row 2 for a man drawn at the very top. The
    // expected rows fit 2 + top / 15: 180 gives 14, 360 gives 26 and -360 gives -22. Cells outside
    // the grid are reported as they are, not moved to its edge.
    EXPECT_EQ(man_cell(0, 0), (GridCell{1, 2}));
    EXPECT_EQ(man_cell(78, 100), (GridCell{11, 14}));      // drawn at (190, 180)
    EXPECT_EQ(man_cell(156, 200), (GridCell{20, 26}));     // drawn at (380, 360)
    EXPECT_EQ(man_cell(-200, -200), (GridCell{-23, -22})); // drawn at (-487, -360)
}

struct LintCase {
    const char* name;
    std::function<void(Level&)> build; // applied to a level holding one egg at column 1, row 1
    // The complete list in the order the lint gives it. An extra finding, a missing one or a
    // different order fails the case; an empty list means the level must pass without remark.
    std::vector<std::string> findings;
};
void PrintTo(const LintCase& c, std::ostream* os) {
    *os << c.name;
}

class LintTest : public ::testing::TestWithParam<LintCase> {};

TEST_P(LintTest, FindsWhatMakesALevelOdd) {
    const LintCase& c = GetParam();
    Level level;
    // Without this egg every case would also have to expect "no egg". A case that puts another
    // tile at column 1, row 1 takes the egg away and does have to list that finding.
    set_cell(level, 1, 1, tile::egg);
    c.build(level);

    std::vector<std::string> texts;
    // The 6 is an arbitrary level number. The lint hands it back in each finding, but the text
    // from lint_text does not contain it; the check command prints the level in front of that
    // text.
    for (const LintFinding& finding : lint_level(level, 6)) {
        EXPECT_EQ(finding.level, 6);
        texts.push_back(cli::lint_text(finding, level));
    }
    EXPECT_EQ(texts, c.findings);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LintTest,
    ::testing::Values(
        LintCase{"PlayableLevel",
                 [](Level& level) {
                     // Hens and the man standing on walls, walls just beside or below the
                     // lift's reach, and hidden bricks and solid ladders where the
                     // figures stand: nothing to report.
                     for (int column = 1; column <= kColumns; ++column) {
                         set_cell(level, column, 27, tile::wall);
                     }
                     // y 2 is row 26, so this hen stands on the wall laid along row 27. The next
                     // one, at y 27, has its feet in row 1 and its head above the grid, which must
                     // not be reported either.
                     level.chickens[0] = {3, 2};
                     level.chickens[1] = {20, 27};
                     set_cell(level, 20, 2, tile::wall);
                     level.chickens[2] = {8, 5};
                     // y 5 is row 23, so the hidden brick is at this hen's feet and the solid
                     // ladder at its head. Just tile::wall counts as being inside a wall.
                     set_cell(level, 8, 23, tile::hwall);
                     set_cell(level, 8, 22, tile::sladder);
                     level.start_x = 78;
                     level.start_y = 100;
                     // The man at 78, 100 has his feet in column 11, row 14. This wall is right
                     // beside him and the next is right under him, so an error of one cell in
                     // either direction would be reported.
                     set_cell(level, 10, 14, tile::wall);
                     set_cell(level, 11, 15, tile::wall);
                     level.elevator = 5;
                     // The lift of elevator 5 takes columns 5 and 6 down to row 24. The three
                     // walls lie directly below it, to its right and to its left.
                     set_cell(level, 5, 25, tile::wall);
                     set_cell(level, 7, 10, tile::wall);
                     set_cell(level, 4, 1, tile::wall);
                 },
                 {}},
        LintCase{"NoEgg", [](Level& level) { set_cell(level, 1, 1, tile::seed); }, {"no egg"}},
        LintCase{"HalfChickens",
                 [](Level& level) {
                     // The array counts from 0 and the messages from 1, so chickens[1] is "chicken
                     // 2". A coordinate of 0 means not set: one zero is a finding, while the
                     // untouched hens with two zeros are passed over.
                     level.chickens[1] = {5, 0};
                     level.chickens[3] = {0, 7};
                 },
                 {"chicken 2 has x 5 but no y", "chicken 4 has y 7 but no x"}},
        LintCase{"ChickensOutsideTheGrid",
                 [](Level& level) {
                     // Each hen is one step too far in one direction: column 21 is past the last
                     // column, 20, and y 28 would be row 0.
                     level.chickens[0] = {21, 3};
                     level.chickens[7] = {4, 28};
                 },
                 {"chicken 1 at x 21, y 3 is outside the grid",
                  "chicken 8 at x 4, y 28 is outside the grid"}},
        LintCase{"ChickensInWalls",
                 [](Level& level) {
                     // y 7 is row 21 for the feet and row 20 for the head. This hen and the one in
                     // column 6 have the same y, with the wall at the feet here and at the head
                     // there, so both cells are shown to be checked.
                     level.chickens[2] = {5, 7}; // feet in the wall
                     set_cell(level, 5, 21, tile::wall);
                     level.chickens[4] = {6, 7}; // head in the wall
                     set_cell(level, 6, 20, tile::wall);
                     level.chickens[5] = {20, 27}; // feet in the top row
                     set_cell(level, 20, 1, tile::wall);
                     level.chickens[6] = {1, 1}; // feet in the bottom row
                     set_cell(level, 1, 27, tile::wall);
                 },
                 {"chicken 3 at x 5, y 7 stands inside a wall at column 5, row 21",
                  "chicken 5 at x 6, y 7 stands inside a wall at column 6, row 20",
                  "chicken 6 at x 20, y 27 stands inside a wall at column 20, row 1",
                  "chicken 7 at x 1, y 1 stands inside a wall at column 1, row 27"}},
        LintCase{"ManFeetInWall",
                 [](Level& level) {
                     level.start_x = 78;
                     level.start_y = 100;
                     set_cell(level, 11, 14, tile::wall);
                 },
                 {"the man at start 78, 100 stands inside a wall at column 11, row 14"}},
        LintCase{"ManHeadInWallAtTheStart",
                 [](Level& level) { set_cell(level, 1, 1, tile::wall); },
                 {"no egg", "the man at start 0, 0 stands inside a wall at column 1, row 1"}},
        LintCase{"ManFarOutside",
                 [](Level& level) {
                     // Moved to the nearest edge, this start would land in the bottom left corner,
                     // where there is a wall. No finding is expected, so a man outside the grid is
                     // not pulled back into it.
                     level.start_x = -200;
                     level.start_y = 3000;
                     set_cell(level, 1, 27, tile::wall);
                     set_cell(level, 20, 27, tile::wall);
                 },
                 {}},
        LintCase{"LiftThroughWalls",
                 [](Level& level) {
                     level.elevator = 4;
                     // Elevator 4 covers columns 4 and 5, and row 24 is the last row counted.
                     // Three of the six walls lie within. The first one reported is at column 4,
                     // row 3, although this one is set earlier: the search goes by rows from the
                     // top, then by columns.
                     set_cell(level, 5, 24, tile::wall); // the bottom platform's row
                     set_cell(level, 4, 3, tile::wall);
                     set_cell(level, 5, 3, tile::wall);
                     set_cell(level, 4, 25, tile::wall); // below the lift
                     set_cell(level, 3, 10, tile::wall); // beside it
                     set_cell(level, 6, 10, tile::wall);
                 },
                 {"the lift of elevator 4 crosses 3 wall cells in columns 4 and 5, the first "
                  "at column 4, row 3"}},
        LintCase{"LiftAtTheRightEdge",
                 [](Level& level) {
                     // The lift is two columns wide, so 19 reaches the last column, 20. The wall
                     // in column 18 lies beside it and does not count, which leaves one cell and
                     // the singular wording.
                     level.elevator = 19;
                     set_cell(level, 20, 1, tile::wall);
                     set_cell(level, 18, 5, tile::wall);
                 },
                 {"the lift of elevator 19 crosses 1 wall cell in columns 19 and 20, the first "
                  "at column 20, row 1"}},
        LintCase{"UndrawableCodes",
                 [](Level& level) {
                     set_cell(level, 3, 2, 8);
                     // This cell is set second and lies in a later column than the 8, yet it is
                     // named as the first, because row 1 comes before row 2.
                     set_cell(level, 10, 1, 7);
                     set_cell(level, 20, 27, 9);
                 },
                 {"3 cells hold a code from 7 to 9, which the editor draws as an empty cell; "
                  "the first, at column 10, row 1, holds 7"}},
        LintCase{"OneUndrawableCode",
                 [](Level& level) { set_cell(level, 2, 27, 9); },
                 {"1 cell holds a code from 7 to 9, which the editor draws as an empty cell; "
                  "the first, at column 2, row 27, holds 9"}},
        LintCase{"EverythingInItsOrder",
                 [](Level& level) {
                     // Shows the order of the findings: egg, hens by number, man, lift, odd codes.
                     // This 7 also replaces the egg. The hen at y 26 has feet in row 2 and head in
                     // row 1, both in walls, but gets one finding, naming the feet. The lift in
                     // columns 1 and 2 meets the same three walls that touch the figures.
                     set_cell(level, 1, 1, 7);
                     level.elevator = 1;
                     level.chickens[6] = {3, 0};
                     level.chickens[1] = {2, 26}; // head and feet in the walls
                     set_cell(level, 2, 1, tile::wall);
                     set_cell(level, 2, 2, tile::wall);
                     set_cell(level, 1, 2, tile::wall); // the man's feet
                 },
                 {"no egg", "chicken 2 at x 2, y 26 stands inside a wall at column 2, row 2",
                  "chicken 7 has x 3 but no y",
                  "the man at start 0, 0 stands inside a wall at column 1, row 2",
                  "the lift of elevator 1 crosses 3 wall cells in columns 1 and 2, the first "
                  "at column 2, row 1",
                  "1 cell holds a code from 7 to 9, which the editor draws as an empty cell; "
                  "the first, at column 1, row 1, holds 7"}}),
    [](const auto& info) { return std::string(info.param.name); });

class LintCheckTest : public InTemporaryFolder, public ::testing::Test {};

TEST_F(LintCheckTest, PrintsFindingsUnderEachLoadedFileWithoutChangingTheExitCode) {
    LevelSet set;
    new_level_set(set, 3);
    set_cell(set.level(1), 1, 1, tile::egg);
    set.level(1).chickens[0] = {5, 0};
    set_cell(set.level(2), 4, 4, tile::egg); // a level with nothing to report
    // y 1 is row 27, where the next line puts a wall. The level has no egg either, so it gives two
    // findings, while level 2 gives none and must not be mentioned in the output.
    set.level(3).chickens[0] = {3, 1};
    set_cell(set.level(3), 3, 27, tile::wall);
    write_set("set.txt", set);
    write_file_bytes("bad.txt", "[levels]\r\nNumberPresent=0\r\n");

    const CliResult linted = run({"check", "--lint", "set.txt"});
    const CliResult plain = run({"check", "set.txt"});
    // The option stands between two file names and still applies. The rejected file gets its one
    // line without findings, the next file is checked as usual, and the exit code comes from the
    // rejection.
    const CliResult with_rejected = run({"check", "bad.txt", "--lint", "set.txt"});

    const std::string summary = "set.txt: loaded, 3 levels, version 102\n";
    const std::string findings = "set.txt: level 1: chicken 1 has x 5 but no y\n"
                                 "set.txt: level 3: no egg\n"
                                 "set.txt: level 3: chicken 1 at x 3, y 1 stands inside a wall "
                                 "at column 3, row 27\n";
    EXPECT_EQ(linted.code, cli::kExitOk);
    EXPECT_EQ(linted.out, summary + findings);
    EXPECT_EQ(linted.err, "");
    EXPECT_EQ(plain.code, cli::kExitOk);
    EXPECT_EQ(plain.out, summary);
    EXPECT_EQ(with_rejected.code, cli::kExitRejected);
    EXPECT_EQ(with_rejected.out,
              "bad.txt: rejected, line 2: the level count is below 1\n" + summary + findings);
    // check reads its files and leaves the folder as it was, with or without --lint.
    EXPECT_EQ(folder_entries(), (QStringList{"bad.txt", "set.txt"}));
}

TEST(LintHelp, HelpDescribesTheNewCommandsAndRules) {
    const std::string help = cli::help_text();
    // Looks for key phrases rather than the whole text, so the rest of the help can be reworded
    // freely. Changing one of these phrases in the help needs the same change here.
    for (const char* part : {"check --lint FILE...", "render FILE LEVEL OUT",
                             "render FILE --sheet OUT", "FILE: level N: no egg",
                             "do not change the exit status", "LEVEL is not a level of FILE"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
}

} // namespace
