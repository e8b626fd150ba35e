// The level set commands on the real window: New File, Previous, Next, Insert New Level,
// Copy Level and Paste Level.
#include "tests/ui/editor_fixture.h"

#include "core/numbers.h"
#include "ui/level_canvas.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace nestwright::testing {
namespace {

using Kind = HostCall::Kind;

// These texts are compared character for character with what the host recorded, so a change of
// wording or capitals in the window has to be made here as well.
const QString kCountPrompt = QStringLiteral("Create How many levels in File?");
const QString kCountTitle = QStringLiteral("Create New Level File");
const QString kCountMessage = QStringLiteral("Level Number Must be 1 to 100");
const QString kCopyNotice =
    QStringLiteral("The present level has been copied to the Hatchrun Nestwright clipboard.");
const QString kPasteNotice =
    QStringLiteral("The Hatchrun Nestwright clipboard has been pasted over the present level.");

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

class CommandsTest : public EditorFixture {
  protected:
    // The base SetUp has to come first, because start_editor writes hatchrun.txt into the start
    // folder made there. The record is cleared last, so that a test counts only the host calls its
    // own commands cause.
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_NE(start_editor(), nullptr);
        host.clear();
    }

    Form1& form() { return editor(); }
    const LevelSet& set() { return editor().level_set(); }

    // Loads through the window's list and button, so the model a test sees has been through the
    // file format and back. The load beeps, so a test that compares the whole list of host calls
    // clears the record afterwards. A failed ASSERT ends only this helper, not the test that
    // called it.
    void load_numbered_set(int count, int seed = 0, const QString& name = "levels.txt") {
        write_level_set(name, numbered_set(count, seed));
        load_game_file(name);
        ASSERT_EQ(set().level_count(), count);
    }

    // Walks forward only. A level before the one shown leaves the loop unentered and fails the
    // check below. A level past the end of the set must not be asked for: Next stays on the last
    // level, so the loop would not end.
    void go_to_level(int level) {
        while (form().current_level < level) {
            click("Command4");
        }
        ASSERT_EQ(form().current_level, level);
    }

    // Overwrites what a refresh and fix_man would fill in, without telling the window, so
    // that a check can see whether they ran.
    void scribble_over_the_view() {
        form().Label2->setText(QStringLiteral("scribbled"));
        form().Picture1->image().fill(Qt::magenta);
        // setText emits textChanged. The blockers last to the end of the function and keep the
        // signal from whatever the window has connected to these two fields.
        const QSignalBlocker block_x(form().manx);
        const QSignalBlocker block_y(form().many);
        form().manx->setText(QStringLiteral("scribbled"));
        form().many->setText(QStringLiteral("scribbled"));
    }

    // The window shows level `number` of the set: labels, canvas, the fields and the start.
    void expect_showing(int number) {
        // The expected values are read from the model, so this checks that the window agrees with
        // the set, not that the set is right. Tests that change levels compare the set on its own
        // as well.
        const Level& level = set().level(number);
        EXPECT_EQ(form().current_level, number);
        EXPECT_EQ(form().Label2->text(), QStringLiteral("Level %1").arg(number));
        EXPECT_EQ(form().Label1->text(), QStringLiteral("%1 levels").arg(set().level_count()));
        EXPECT_EQ(form().Text7->text(), qtext(number_text(int{level.elevator})));
        EXPECT_EQ(form().manx->text(), qtext(number_text(int{level.start_x})));
        EXPECT_EQ(form().many->text(), qtext(number_text(int{level.start_y})));
        EXPECT_TRUE(canvas_with_sprites() == drawn_level(level)) << "canvas of level " << number;
    }

    void expect_count_prompt(const HostCall& call) {
        EXPECT_EQ(call.kind, Kind::prompt);
        EXPECT_EQ(call.text, kCountPrompt);
        EXPECT_EQ(call.title, kCountTitle);
        EXPECT_EQ(call.detail, QStringLiteral("8")) << "the default answer";
    }
};

// --- New File -------------------------------------------------------------------------

struct AcceptedCount {
    const char* answer;
    int count;
    // Written out in full rather than built from the count, so that the plural kept for a single
    // level stays visible: "1 levels".
    const char* count_label;
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter of a test.
// Without it the struct would be shown as raw bytes.
void PrintTo(const AcceptedCount& c, std::ostream* out) {
    *out << '"' << c.answer << '"';
}

class NewFileAccepts : public CommandsTest, public ::testing::WithParamInterface<AcceptedCount> {};

TEST_P(NewFileAccepts, MakesThatManyEmptyLevelsAndShowsTheFirst) {
    new_file(QString::fromLatin1(GetParam().answer));

    // A single prompt followed by the beep means that the answer was taken at the first try, with
    // no message in between.
    ASSERT_EQ(host.kinds(), (std::vector{Kind::prompt, Kind::beep}));
    expect_count_prompt(host.calls.front());
    ASSERT_EQ(set().level_count(), GetParam().count);
    for (const Level& level : set().levels) {
        EXPECT_TRUE(level == Level{});
    }
    // The version is held as a hundred times its number, so 102 is version 1.02. That is what a
    // new set gets when no set came before it; a version that was loaded earlier is kept instead.
    EXPECT_EQ(set().version_x100, 102.0f);
    EXPECT_TRUE(form().set_loaded);
    EXPECT_EQ(form().current_level, 1);
    EXPECT_EQ(form().Label1->text(), QLatin1String(GetParam().count_label));
    EXPECT_EQ(form().Label2->text(), QStringLiteral("Level 1"));
    EXPECT_TRUE(form().Timer1->isActive());
    EXPECT_EQ(form().Timer1->interval(), 500);
    EXPECT_TRUE(canvas_with_sprites() == drawn_level(Level{}));
    for (const char* name : {"Command6", "Command8", "Command9", "manx", "many"}) {
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(form().Command7->isEnabled()) << "Paste Level waits for a copy";
}

// In " 12 levels" the leading blank and the trailing word are ignored, which leaves 12. "2.9"
// gives 2, so a fraction is cut and not rounded. "100.5" becomes 100 and so still lies within the
// limit of 1 to 100.
INSTANTIATE_TEST_SUITE_P(Answers, NewFileAccepts,
                         ::testing::Values(AcceptedCount{"8", 8, "8 levels"},
                                           AcceptedCount{" 12 levels", 12, "12 levels"},
                                           AcceptedCount{"2.9", 2, "2 levels"},
                                           AcceptedCount{"100.5", 100, "100 levels"},
                                           AcceptedCount{"1", 1, "1 levels"}));

class NewFileRejects : public CommandsTest, public ::testing::WithParamInterface<const char*> {};

// The walk to level 3 and the press on the canvas give the window a state of its own before the
// snapshot, so that a rejected answer which reset the level or the set would show. Only one answer
// is queued, which leaves the second prompt without one.
TEST_P(NewFileRejects, ShowsTheLimitAsksAgainAndCancelKeepsEverything) {
    new_file(QStringLiteral("8"));
    go_to_level(3);
    press_canvas(Qt::LeftButton, 50, 50);
    host.clear();
    const WindowSnapshot before = snapshot();

    new_file(QString::fromLatin1(GetParam())); // then the second prompt is cancelled

    ASSERT_EQ(host.kinds(), (std::vector{Kind::prompt, Kind::message, Kind::prompt}));
    expect_count_prompt(host.calls[0]);
    EXPECT_EQ(host.calls[1].text, kCountMessage);
    EXPECT_EQ(host.calls[1].title, QStringLiteral("Error!"));
    expect_count_prompt(host.calls[2]);
    expect_unchanged(before);
}

// ".9" is turned down because cutting its fraction leaves 0, and "abc" because it holds no number.
// The last two are far beyond the range of an int, and the largest whole number here does not fit
// into 64 bits either, so they have to be rejected rather than wrapped into some accepted count.
INSTANTIATE_TEST_SUITE_P(Answers, NewFileRejects,
                         ::testing::Values("0", "-3", "101", "abc", ".9", "1e30",
                                           "99999999999999999999"));

TEST_F(CommandsTest, NewFileTakesTheFirstGoodAnswerAfterRejections) {
    host.prompt_answers = {QStringLiteral("0"), QStringLiteral("abc"), QStringLiteral("5")};
    click("Command5");

    // Each rejected answer adds a prompt and a message. Two rejections fill calls 0 to 3, which
    // makes the third prompt call 4 and the beep of the accepted answer call 5.
    ASSERT_EQ(host.kinds(), (std::vector{Kind::prompt, Kind::message, Kind::prompt, Kind::message,
                                         Kind::prompt, Kind::beep}));
    expect_count_prompt(host.calls[4]);
    EXPECT_EQ(set().level_count(), 5);
    EXPECT_EQ(form().Label1->text(), QStringLiteral("5 levels"));
}

TEST_F(CommandsTest, NewFileCancelledBeforeAnySetChangesNothing) {
    const WindowSnapshot before = snapshot();
    // A null string stands for Cancel. Unlike "abc" or "0" it brings neither a message nor a
    // second prompt.
    new_file(QString());
    EXPECT_EQ(host.kinds(), std::vector{Kind::prompt});
    expect_unchanged(before);
    EXPECT_FALSE(form().set_loaded);
    EXPECT_FALSE(form().Timer1->isActive());
    EXPECT_EQ(form().Label1->text(), QString());
}

TEST_F(CommandsTest, NewFileKeepsVersionSaveNameClipboardAndPaste) {
    LevelSet old_set = numbered_set(3);
    // 110 is version 1.1, shown as "V1.1". It differs from the 102 that New File gives when no set
    // came before, so a version that was reset instead of kept would be noticed.
    old_set.version_x100 = 110.0f;
    write_level_set(QStringLiteral("old.txt"), old_set);
    load_game_file(QStringLiteral("old.txt"));
    ASSERT_EQ(form().Text2->text(), QStringLiteral("V1.1"));
    go_to_level(2);
    click("Command6");
    form().Text3->setText(QStringLiteral("mine.txt"));

    new_file(QStringLiteral("4"));
    EXPECT_EQ(set().level_count(), 4);
    EXPECT_EQ(set().version_x100, 110.0f);
    EXPECT_EQ(form().Text2->text(), QStringLiteral("V1.1"));
    EXPECT_EQ(form().Text3->text(), QStringLiteral("mine.txt"));
    ASSERT_TRUE(form().Command7->isEnabled());

    // New File shows level 1, so the paste goes there, while the clipboard still holds level 2 of
    // the set that has been replaced.
    click("Command7");
    EXPECT_TRUE(set().level(1) == old_set.level(2));
}

// --- Previous and Next ----------------------------------------------------------------

TEST_F(CommandsTest, PreviousAndNextDoNothingBeforeASet) {
    const WindowSnapshot before = snapshot();
    click("Command2");
    click("Command4");
    EXPECT_TRUE(host.calls.empty());
    expect_unchanged(before);
}

TEST_F(CommandsTest, PreviousAndNextWalkTheSetWithoutWrapping) {
    load_numbered_set(3);
    struct Step {
        const char* button;
        int level;
    };
    // The third and the sixth step press a button at an end of the set, where the level has to
    // stay at 3 and at 1.
    const std::vector<Step> walk{{"Command4", 2}, {"Command4", 3}, {"Command4", 3},
                                 {"Command2", 2}, {"Command2", 1}, {"Command2", 1}};
    for (const Step& step : walk) {
        SCOPED_TRACE(::testing::Message() << step.button << " to level " << step.level);
        click(step.button);
        expect_showing(step.level);
    }
    EXPECT_EQ(host.beeps(), 1) << "only the load beeps";
}

TEST_F(CommandsTest, PreviousAndNextAtTheEndsStillRefreshAndRefillTheStart) {
    load_numbered_set(3);
    struct End {
        int level;
        const char* button;
    };
    // The view is scribbled over before each press, because the level number does not change at an
    // end: a handler that returned early would otherwise pass unnoticed. Level 1 is tried before
    // level 3 since go_to_level only walks forward.
    for (const End& end : {End{1, "Command2"}, End{3, "Command4"}}) {
        SCOPED_TRACE(end.button);
        go_to_level(end.level);
        scribble_over_the_view();
        host.clear();
        click(end.button);
        expect_showing(end.level);
        EXPECT_TRUE(host.calls.empty());
    }
}

// --- Insert New Level -----------------------------------------------------------------

struct InsertCase {
    int count;
    int shown;
    // The whole question as the host receives it, with both level numbers filled in.
    const char* question;
};

void PrintTo(const InsertCase& c, std::ostream* out) {
    *out << "level " << c.shown << " of " << c.count;
}

class InsertNewLevel : public CommandsTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertNewLevel, YesPutsAnEmptyLevelBehindTheOneShown) {
    const InsertCase& c = GetParam();
    load_numbered_set(c.count);
    go_to_level(c.shown);
    // A copy, because set() refers to the live model, which the command is about to change.
    const LevelSet old_set = set();
    scribble_over_the_view();
    host.clear();

    click("Command9");

    // No answer is queued in this test, and the checks below rely on the question then being
    // answered with yes.
    ASSERT_EQ(host.kinds(), std::vector{Kind::question});
    EXPECT_EQ(host.calls[0].text, QLatin1String(c.question));
    EXPECT_EQ(host.calls[0].title, QStringLiteral("Confirm Insert Level"));
    std::vector<Level> expected = old_set.levels;
    // Levels are numbered from 1 and the vector from 0, so an insertion at begin() + shown lands
    // just behind the level shown. With level 3 of 8 on screen the empty level gets index 3 and
    // becomes level 4, and the old level 4 becomes level 5.
    expected.insert(expected.begin() + c.shown, Level{});
    EXPECT_TRUE(set().levels == expected);
    EXPECT_EQ(form().current_level, c.shown);
    EXPECT_EQ(form().Label1->text(), QStringLiteral("%1 levels").arg(c.count + 1));
    EXPECT_EQ(form().Label2->text(), QStringLiteral("Level %1").arg(c.shown));
    // Label2 and the canvas were scribbled over before the command, so finding them right again
    // proves that a refresh ran, even though the level shown is still the same.
    EXPECT_TRUE(canvas_with_sprites() == drawn_level(set().level(c.shown)));
    EXPECT_EQ(form().manx->text(), QStringLiteral("scribbled")) << "fix_man is not run";
}

// The question names the level shown and the next number, even when no such level exists yet: at
// the last level of 8 it speaks of level 9.
INSTANTIATE_TEST_SUITE_P(
    Levels, InsertNewLevel,
    ::testing::Values(InsertCase{8, 3, "Really insert new level between levels 3 and 4"},
                      InsertCase{8, 8, "Really insert new level between levels 8 and 9"},
                      InsertCase{1, 1, "Really insert new level between levels 1 and 2"}));

TEST_F(CommandsTest, InsertAnsweredNoChangesNothing) {
    load_numbered_set(8);
    go_to_level(3);
    host.clear();
    const WindowSnapshot before = snapshot();
    host.yes_no_answers = {false};

    click("Command9");

    EXPECT_EQ(host.kinds(), std::vector{Kind::question});
    expect_unchanged(before);
}

TEST_F(CommandsTest, InsertGoesBeyondNewFilesLimitOfAHundred) {
    new_file(QStringLiteral("100"));
    click("Command9");
    EXPECT_EQ(set().level_count(), 101);
    EXPECT_EQ(form().Label1->text(), QStringLiteral("101 levels"));
}

TEST_F(CommandsTest, InsertIntoAFullSetBeepsAndChangesNothing) {
    // Only level 1 has a section, but the number of levels comes from NumberPresent, so these few
    // lines are enough for a full set of 32767 levels.
    write_game_file(QStringLiteral("full.txt"),
                    "[levels]\r\nNumberPresent=32767\r\n\r\n[1]\r\n1111\r\n[End]\r\n");
    load_game_file(QStringLiteral("full.txt"));
    ASSERT_EQ(set().level_count(), kMaxLevelCount);
    host.clear();
    const WindowSnapshot before = snapshot();

    click("Command9");

    // The question is asked even though the set has no room left. The beep after it is the only
    // sign that nothing was inserted, as no message is shown.
    EXPECT_EQ(host.kinds(), (std::vector{Kind::question, Kind::beep}));
    expect_unchanged(before);
}

// --- Copy Level and Paste Level -------------------------------------------------------

TEST_F(CommandsTest, CopyShowsItsNoticeOnceThenBeepsAndEnablesPaste) {
    load_numbered_set(3);
    go_to_level(2);
    EXPECT_FALSE(form().Command7->isEnabled());
    form().Label2->setText(QStringLiteral("scribbled"));
    const LevelSet old_set = set();
    host.clear();

    click("Command6");
    ASSERT_EQ(host.kinds(), std::vector{Kind::message});
    EXPECT_EQ(host.calls[0].text, kCopyNotice);
    EXPECT_EQ(host.calls[0].title, kApplicationTitle);
    EXPECT_TRUE(form().Command7->isEnabled());

    click("Command6");
    // The record was not cleared after the first copy, so the second one must have added exactly
    // one beep and no further message.
    EXPECT_EQ(host.kinds(), (std::vector{Kind::message, Kind::beep}));
    EXPECT_TRUE(set() == old_set);
    EXPECT_EQ(form().Label2->text(), QStringLiteral("scribbled")) << "a copy refreshes nothing";
}

TEST_F(CommandsTest, PasteShowsItsNoticeOnceAfterTheRedrawThenBeeps) {
    load_numbered_set(3);
    const Level copied = set().level(1);
    click("Command6");
    go_to_level(2);
    host.clear();
    QString label_at_notice;
    bool canvas_at_notice_shows_copy = false;
    // Looks at the window from inside the host call, while the command is still running. A check
    // after the click could not tell whether the redraw came before the notice or after it.
    host.on_call = [&](const HostCall& call) {
        if (call.kind == Kind::message) {
            label_at_notice = form().Label2->text();
            canvas_at_notice_shows_copy = canvas_with_sprites() == drawn_level(copied);
        }
    };

    click("Command7");
    ASSERT_EQ(host.kinds(), std::vector{Kind::message});
    EXPECT_EQ(host.calls[0].text, kPasteNotice);
    EXPECT_EQ(host.calls[0].title, kApplicationTitle);
    EXPECT_EQ(label_at_notice, QStringLiteral("Level 2"));
    EXPECT_TRUE(canvas_at_notice_shows_copy) << "the notice comes after the redraw";
    EXPECT_TRUE(set().level(2) == copied);
    expect_showing(2);

    // The hook refers to local variables of this test, so it must not stay set when the test body
    // ends and the fixture closes the window.
    host.on_call = nullptr;
    host.clear();
    click("Command4");
    click("Command7");
    EXPECT_EQ(host.kinds(), std::vector{Kind::beep});
    EXPECT_TRUE(set().level(3) == copied);
    expect_showing(3);
}

TEST_F(CommandsTest, ALevelCopiedFromOneFilePastesIntoAnotherLoadedLater) {
    load_numbered_set(3, 0, QStringLiteral("first.txt"));
    go_to_level(2);
    const Level copied = set().level(2);
    click("Command6");

    load_numbered_set(6, 1, QStringLiteral("second.txt"));
    const LevelSet second = set();
    // If the two levels were equal, the paste would change nothing and the test would prove
    // nothing. The seeds keep them apart: level 2 of seed 0 is built from the number 2, level 5 of
    // seed 1 from 5 + 7 = 12.
    ASSERT_FALSE(second.level(5) == copied);
    EXPECT_TRUE(form().Command7->isEnabled()) << "a load leaves Paste Level enabled";
    go_to_level(5);
    click("Command7");

    // Built from the second set with one level replaced, so the comparison also catches a paste
    // that touches a neighbouring level or the version.
    LevelSet expected = second;
    expected.level(5) = copied;
    EXPECT_TRUE(set() == expected);
    expect_showing(5);
}

} // namespace
} // namespace nestwright::testing
