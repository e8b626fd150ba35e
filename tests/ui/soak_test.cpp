// A long random session on the real window: ten thousand presses, drags, field edits, level
// commands, saves and loads, with every modal box answered at random. After each save the
// file must read back as the set in memory, after each load the set must be the one saved
// under that name, and at the end the editor must still be up with its memory grown by no
// more than a fixed bound. The seed is fixed, so a failure can be replayed.
#include "tests/ui/editor_fixture.h"

#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/numbers.h"
#include "tests/support/silent_prompts.h"
#include "ui/level_canvas.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <map>
#include <optional>
#include <random>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace nestwright::testing {
namespace {

using Kind = HostCall::Kind;
using nestwright::test_support::SilentPrompts;

// NESTWRIGHT_SOAK_ACTIONS may ask for another number, for slow builds such as the
// sanitizer build.
int action_count() {
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("NESTWRIGHT_SOAK_ACTIONS", &ok);
    return ok && asked > 0 ? asked : 10'000;
}
constexpr long long kMemoryGrowthBound = 64ll * 1024 * 1024;
constexpr std::uint32_t kSeed = 20240611;

const QString kSaveErrorTitle = QStringLiteral("Error! Can't create file!");

// Resident memory of this process in bytes, where the system tells it.
std::optional<long long> resident_bytes() {
#ifdef Q_OS_LINUX
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) {
        return std::nullopt;
    }
    return fields[1].toLongLong() * sysconf(_SC_PAGESIZE);
#else
    // Elsewhere there is no cheap portable measure; the memory check is skipped.
    return std::nullopt;
#endif
}

// The set as a level file gives it back: a chicken whose x is 0 is written as "0" alone
// and comes back as (0, 0); the version comes back as its written text says.
LevelSet as_read_back(LevelSet set) {
    for (Level& level : set.levels) {
        for (ChickenPos& chicken : level.chickens) {
            if (chicken.x == 0) {
                chicken = {};
            }
        }
    }
    set.version_x100 = static_cast<float>(leading_value(number_text(set.version_x100)));
    return set;
}

class SoakTest : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_TRUE(QDir(game_folder()).mkdir(QStringLiteral("folder.txt")));
        ASSERT_NE(start_editor(), nullptr);
        // Every question and prompt is answered at random as it comes.
        host.on_call = [this](const HostCall& call) {
            if (call.kind == Kind::question) {
                m_last_answer = coin();
                host.yes_no_answers.push_back(m_last_answer);
            } else if (call.kind == Kind::prompt) {
                host.prompt_answers.push_back(pick(kCountAnswers));
            }
        };
        for (const char* name : {"Undo", "Redo"}) {
            for (QAction* action : editor().actions()) {
                if (action->text() == QLatin1String(name)) {
                    m_history_actions.push_back(action);
                }
            }
        }
        ASSERT_EQ(m_history_actions.size(), 2u);
        host.prompt_answers.push_back(QStringLiteral("8"));
        click("Command5"); // a set from the start, so that saves always read back
        ASSERT_TRUE(editor().set_loaded);
    }

    void run_one_action() {
        host.clear();
        const int roll = between(0, 99);
        if (roll < 22) {
            press();
        } else if (roll < 38) {
            drag();
        } else if (roll < 58) {
            edit_field();
        } else if (roll < 63) {
            click(coin() ? "Command2" : "Command4"); // Previous, Next
        } else if (roll < 65) {
            click("Command5"); // New File
        } else if (roll < 68) {
            click("Command9"); // Insert New Level
        } else if (roll < 71) {
            click(coin() ? "Command6" : "Command7"); // Copy, Paste (disabled until a copy)
        } else if (roll < 75) {
            choose_tool();
        } else if (roll < 84) {
            m_history_actions[static_cast<std::size_t>(between(0, 1))]->trigger();
        } else if (roll < 95) {
            save();
        } else {
            load();
        }
    }

    void expect_consistent_window() {
        const Form1& form = editor();
        ASSERT_TRUE(form.set_loaded);
        const int count = form.level_set().level_count();
        ASSERT_GE(form.current_level, 1);
        ASSERT_LE(form.current_level, count);
        EXPECT_EQ(form.Label1->text(), QString::number(count) + QStringLiteral(" levels"));
        EXPECT_EQ(form.Label2->text(),
                  QStringLiteral("Level ") + QString::number(form.current_level));
    }

    void expect_canvas_shows_the_level() {
        const Level& level = editor().level_set().level(editor().current_level);
        EXPECT_TRUE(canvas_with_sprites() == drawn_level(level)) << "the canvas lost its level";
    }

    int saves_checked() const { return m_saves_checked; }
    int loads_checked() const { return m_loads_checked; }

  private:
    // Answers to "Create How many levels in File?": valid, refused and cancel (empty).
    inline static const QStringList kCountAnswers{
        QStringLiteral("8"),          QStringLiteral("1"),
        QStringLiteral("100"),        QStringLiteral("2.9"),
        QStringLiteral(" 12 levels"), QStringLiteral("0"),
        QStringLiteral("-3"),         QStringLiteral("101"),
        QStringLiteral("abc"),        QString()};
    // Save names: level files, a name that is never listed, a folder, none, and a name in a
    // folder that does not exist.
    inline static const QStringList kSaveNames{
        QStringLiteral("a.txt"),        QStringLiteral("b.txt"),      QStringLiteral("c.txt"),
        QStringLiteral("levels.bak"),   QStringLiteral("folder.txt"), QString(),
        QStringLiteral("missing/d.txt")};
    inline static const QStringList kFieldTexts{
        QStringLiteral("0"),     QStringLiteral("1"),    QStringLiteral("5"),
        QStringLiteral("19"),    QStringLiteral("20"),   QStringLiteral("27"),
        QStringLiteral("156"),   QStringLiteral("216"),  QStringLiteral("-4"),
        QStringLiteral("3.7"),   QStringLiteral("x"),    QString(),
        QStringLiteral("V1.02"), QStringLiteral("9.99"), QStringLiteral("1e3"),
        QStringLiteral("&H10")};
    inline static const char* const kFields[] = {"Text1",  "Text4",  "Text5",  "Text6",  "Text11",
                                                 "Text10", "Text9",  "Text8",  "Text15", "Text14",
                                                 "Text13", "Text12", "Text19", "Text18", "Text17",
                                                 "Text16", "Text7",  "manx",   "many",   "Text2"};

    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }
    bool coin() { return between(0, 1) == 1; }
    QString pick(const QStringList& list) { return list[between(0, int(list.size()) - 1)]; }

    Qt::MouseButton any_button() {
        static constexpr Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::LeftButton,
                                                       Qt::RightButton, Qt::MiddleButton};
        return kButtons[between(0, 3)];
    }
    // A pointer position, now and then outside the drawing area or the canvas.
    QPoint any_position() { return {between(-40, 450), between(-40, 450)}; }
    QPoint on_canvas(QPoint drawing) const {
        return drawing + QPoint(LevelCanvas::kBorder, LevelCanvas::kBorder);
    }

    void press() { press_canvas(any_button(), between(-40, 450), between(-40, 450)); }

    void drag() {
        const Qt::MouseButton button = any_button();
        QPoint at = any_position();
        QTest::mousePress(editor().Picture1, button, {}, on_canvas(at));
        for (int step = between(1, 8); step > 0; --step) {
            at += QPoint(between(-30, 30), between(-30, 30));
            move_canvas(button, at.x(), at.y());
        }
        QTest::mouseRelease(editor().Picture1, button, {}, on_canvas(at));
    }

    void edit_field() {
        QLineEdit* field =
            control<QLineEdit>(kFields[between(0, static_cast<int>(std::size(kFields)) - 1)]);
        const QString text = pick(kFieldTexts);
        if (coin() && !text.isEmpty()) {
            field->clear();
            type_into(field, text);
        } else {
            paste_into(field, text);
        }
        if (field == editor().Text2) {
            focus(editor().Picture1); // leaving the version field commits it
        }
    }

    void choose_tool() {
        const auto key = static_cast<Qt::Key>(Qt::Key_1 + between(0, 5));
        QTest::keyClick(editor().Picture1, key);
    }

    void save() {
        const QString name = pick(kSaveNames);
        const QByteArray before = file_bytes(name);
        paste_into(editor().Text3, name);
        m_last_answer = true;
        click("Command3");

        const bool refused = host.count(Kind::message) > 0;
        if (name.isEmpty() || name == QLatin1String("folder.txt") || name.contains('/')) {
            ASSERT_TRUE(refused) << name.toStdString();
            EXPECT_EQ(host.messages().front().title, kSaveErrorTitle);
            return;
        }
        ASSERT_FALSE(refused) << host.messages().front().text.toStdString();
        EXPECT_EQ(host.beeps(), 1);
        if (host.count(Kind::question) > 0 && !m_last_answer) {
            EXPECT_EQ(file_bytes(name), before) << "overwrite answered No";
            return;
        }
        SilentPrompts prompts;
        const ReadOutcome read = read_level_file(game_path(name).toStdString(), prompts);
        ASSERT_TRUE(read.loaded) << name.toStdString() << ": " << read.reason;
        const LevelSet expected = as_read_back(editor().level_set());
        ASSERT_TRUE(read.set == expected) << name.toStdString() << " does not read back";
        m_saved[name] = expected;
        ++m_saves_checked;
    }

    void load() {
        focus(editor().List1); // rebuilds the list
        QListWidget* list = editor().List1;
        if (list->count() == 0) {
            click("Command1");
            EXPECT_EQ(host.messages().back().text, QStringLiteral("You have not selected a file"));
            return;
        }
        const QString name = list->item(between(0, list->count() - 1))->text();
        list->setCurrentRow(list->row(list->findItems(name, Qt::MatchExactly).front()));
        click("Command1");
        const auto saved = m_saved.find(name);
        ASSERT_NE(saved, m_saved.end()) << name.toStdString() << " was listed but never saved";
        ASSERT_EQ(host.count(Kind::message), 0);
        EXPECT_TRUE(editor().level_set() == saved->second) << name.toStdString();
        EXPECT_EQ(editor().current_level, 1);
        ++m_loads_checked;
    }

    QByteArray file_bytes(const QString& name) const {
        QFile file(game_path(name));
        return !name.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::mt19937 m_random{kSeed};
    bool m_last_answer = true;
    std::vector<QAction*> m_history_actions;
    std::map<QString, LevelSet> m_saved;
    int m_saves_checked = 0;
    int m_loads_checked = 0;
};

// The name marks it as the soak test: select it with ctest -R Soak, or leave it out with
// ctest -E Soak.
TEST_F(SoakTest, TenThousandRandomActionsLoseNothing) {
    const int actions = action_count();
    // Memory is measured from a point where the caches and the undo history have filled.
    const int baseline_action = std::max(1, actions / 10);
    std::optional<long long> baseline;
    for (int action = 1; action <= actions; ++action) {
        SCOPED_TRACE("action " + std::to_string(action));
        // Painting the window on screen is most of an action's cost: it is done for one
        // action in ten. Every handler, the canvas image and the focus run as always.
        editor().setUpdatesEnabled(action % 10 == 0);
        run_one_action();
        expect_consistent_window();
        if (action % 500 == 0) {
            expect_canvas_shows_the_level();
        }
        if (HasFailure()) {
            return; // the first failure tells the story; the rest would repeat it
        }
        if (action == baseline_action) {
            baseline = resident_bytes();
        }
    }
    expect_canvas_shows_the_level();
    // Enough of the session reached the checks that matter most.
    EXPECT_GE(saves_checked(), actions / 100);
    EXPECT_GE(loads_checked(), actions / 100);
    RecordProperty("saves_checked", saves_checked());
    RecordProperty("loads_checked", loads_checked());
    const std::optional<long long> now = resident_bytes();
    if (baseline && now) {
        RecordProperty("resident_growth_bytes", std::to_string(*now - *baseline));
        EXPECT_LT(*now - *baseline, kMemoryGrowthBound)
            << "resident memory grew from " << *baseline << " to " << *now << " bytes";
    }
}

} // namespace
} // namespace nestwright::testing
