// The object position fields: chickens, elevator, start position and the version field,
// typed key by key or pasted in one piece.
#include "tests/ui/editor_fixture.h"

#include "core/level_file.h"
#include "ui/level_canvas.h"

#include <QApplication>
#include <QTest>

namespace nestwright::testing {
namespace {

// A typed text passes through the field in steps, and the handler may rewrite the field between
// two keys; a pasted one is judged as a whole. The same characters can therefore end differently:
// "7.9" pasted into Text1 stores 7, while typed it ends at 79, which is out of range and stores 0.
enum class Entry { typed, pasted };

// A text entered into a field. Typed text goes key by key; "\b" stands for Backspace.
struct FieldCase {
    const char* field;
    Entry entry;
    const char* text;
    int stored;        // the value the level then holds
    const char* shown; // the field's text afterwards
};

// GoogleTest finds this by argument-dependent lookup when it prints a failing case, so it has to
// stay in the namespace of FieldCase. The text goes out raw: a "\b" reaches the stream as a
// Backspace character.
void PrintTo(const FieldCase& field, std::ostream* out) {
    *out << field.field << (field.entry == Entry::typed ? " typed \"" : " pasted \"") << field.text
         << '"';
}

// GoogleTest wants test names that are unique and made of letters, digits and underscores. The
// texts hold spaces, signs and dots, so the index stands for the text: the first elevator case is
// named Text7_pasted_0.
std::string case_name(const FieldCase& field, std::size_t index) {
    return std::string(field.field) + (field.entry == Entry::typed ? "_typed_" : "_pasted_") +
           std::to_string(index);
}

class FieldsTest : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_NE(start_editor(), nullptr);
    }

    // Calls recorded on the way are dropped, so that later expectations on host count just what
    // the test itself causes. The assertion returns from this helper alone; a caller goes on even
    // when it fails.
    void start_new_file() {
        new_file(QStringLiteral("8"));
        ASSERT_TRUE(editor().set_loaded);
        host.clear();
    }

    QLineEdit* field(const char* name) { return control<QLineEdit>(name); }

    void enter(QLineEdit* target, Entry entry, const QString& text) {
        if (entry == Entry::pasted) {
            paste_into(target, text);
            return;
        }
        focus(target);
        // Puts the cursor behind the existing text and drops any selection, so keys are added to
        // what the field shows and a Backspace takes its last character. With 3 in Text7, a typed
        // "1" gives "31". This is done once, before the first key, and not again between keys.
        target->end(false);
        for (const QChar key : text) {
            if (key == QLatin1Char('\b')) {
                QTest::keyClick(target, Qt::Key_Backspace);
            } else {
                QTest::keyClicks(target, QString(key));
            }
        }
    }

    void enter(const FieldCase& param) {
        enter(field(param.field), param.entry, QString::fromLatin1(param.text));
    }

    // Level numbers start at 1. The result refers to the editor's own level and shows later edits,
    // so a test that needs the earlier state has to copy it, as
    // EachChickenFieldStoresItsOwnCoordinate does with before.
    const Level& level(int number = 1) { return editor().level_set().level(number); }

    // Leaves the version field for the canvas, so that its leave handler runs.
    void leave_version_field() {
        focus(editor().Picture1);
        ASSERT_FALSE(editor().Text2->hasFocus());
    }
};

// ---- Chicken fields ------------------------------------------------------------------

// The chicken and coordinate behind each of the sixteen fields.
struct ChickenField {
    const char* name;
    int chicken; // 1..8
    bool is_x;
};

// The numbers follow no single rule, so the pairing has to be listed. For chickens 1 and 2 the x
// field has the lower number, for chickens 3 to 8 the higher one: Text11 is x and Text10 is y of
// chicken 3. Text7 is absent because it is the elevator field.
const std::vector<ChickenField> kChickenFields = {
    {"Text1", 1, true},  {"Text4", 1, false},  {"Text5", 2, true},  {"Text6", 2, false},
    {"Text11", 3, true}, {"Text10", 3, false}, {"Text9", 4, true},  {"Text8", 4, false},
    {"Text15", 5, true}, {"Text14", 5, false}, {"Text13", 6, true}, {"Text12", 6, false},
    {"Text19", 7, true}, {"Text18", 7, false}, {"Text17", 8, true}, {"Text16", 8, false},
};

int coordinate(const Level& level, const ChickenField& field) {
    // The array counts from 0 and the chickens from 1, so chicken 8 is at index 7. A chicken
    // number of 0 would wrap to a huge index.
    const ChickenPos& pos = level.chickens[static_cast<std::size_t>(field.chicken - 1)];
    return field.is_x ? pos.x : pos.y;
}

TEST_F(FieldsTest, EachChickenFieldStoresItsOwnCoordinate) {
    start_new_file();
    for (const ChickenField& chicken : kChickenFields) {
        SCOPED_TRACE(chicken.name);
        // Copied anew in each round, because the fields of earlier rounds keep their 3. A copy
        // from before the loop would report those coordinates as changed.
        const Level before = level();
        paste_into(field(chicken.name), QStringLiteral("3"));
        EXPECT_EQ(coordinate(level(), chicken), 3);
        EXPECT_EQ(field(chicken.name)->text(), QStringLiteral("3"));
        // Nothing else of the level changed.
        for (const ChickenField& other : kChickenFields) {
            if (&other != &chicken) {
                EXPECT_EQ(coordinate(level(), other), coordinate(before, other)) << other.name;
            }
        }
        EXPECT_EQ(level().elevator, before.elevator);
    }
    EXPECT_TRUE(host.calls.empty());
}

class ChickenFieldTest : public FieldsTest, public ::testing::WithParamInterface<FieldCase> {};

// Works on chicken 1 alone: Text1 is its x, and a case naming another field is taken as Text4, its
// y. The planted 9 shows whether a handler writes to the wrong half of the pair, which a 0 there
// would hide in the cases that store 0.
TEST_P(ChickenFieldTest, TextStoresItsWholeLeadingNumberInRangeOrNothing) {
    const FieldCase& param = GetParam();
    start_new_file();
    const bool is_x = std::string_view(param.field) == "Text1";
    // The other coordinate of chicken 1 holds 9 and must keep it.
    QLineEdit* other = field(is_x ? "Text4" : "Text1");
    paste_into(other, QStringLiteral("9"));
    host.clear();

    enter(param);

    const ChickenPos& chicken = level().chickens[0];
    EXPECT_EQ(is_x ? chicken.x : chicken.y, param.stored);
    EXPECT_EQ(is_x ? chicken.y : chicken.x, 9);
    EXPECT_EQ(field(param.field)->text(), QString::fromLatin1(param.shown));
    EXPECT_EQ(other->text(), QStringLiteral("9"));
    EXPECT_TRUE(host.calls.empty()) << "chicken fields make no sound and show no message";
}

// The limits are 20 for x and 27 for y, and 0 is below the range. Typed "21" stores 2 first; the
// second digit then leaves the range, so the coordinate falls to 0 and the field is emptied, not
// left at 2. A fraction is cut and not rounded: "7.9" gives 7 and "20,5" gives 20. Leading spaces
// and zeros are dropped.
INSTANTIATE_TEST_SUITE_P(Texts, ChickenFieldTest,
                         ::testing::Values(FieldCase{"Text1", Entry::typed, "5", 5, "5"},
                                           FieldCase{"Text1", Entry::typed, "20", 20, "20"},
                                           FieldCase{"Text1", Entry::typed, "21", 0, ""},
                                           FieldCase{"Text1", Entry::pasted, "21", 0, ""},
                                           FieldCase{"Text4", Entry::typed, "27", 27, "27"},
                                           FieldCase{"Text4", Entry::typed, "28", 0, ""},
                                           FieldCase{"Text1", Entry::typed, "0", 0, ""},
                                           FieldCase{"Text1", Entry::pasted, "-2", 0, ""},
                                           FieldCase{"Text4", Entry::pasted, "-2", 0, ""},
                                           FieldCase{"Text1", Entry::pasted, "abc", 0, ""},
                                           FieldCase{"Text1", Entry::typed, "abc", 0, ""},
                                           FieldCase{"Text1", Entry::typed, "5\b", 0, ""},
                                           FieldCase{"Text1", Entry::typed, "12\b", 1, "1"},
                                           FieldCase{"Text1", Entry::typed, "05", 5, "5"},
                                           FieldCase{"Text1", Entry::pasted, "05", 5, "5"},
                                           FieldCase{"Text1", Entry::typed, "3a", 3, "3"},
                                           FieldCase{"Text4", Entry::pasted, "3a", 3, "3"},
                                           FieldCase{"Text1", Entry::pasted, "7.9", 7, "7"},
                                           FieldCase{"Text1", Entry::pasted, "  12", 12, "12"},
                                           FieldCase{"Text4", Entry::pasted, "20,5", 20, "20"}),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                             return case_name(info.param, info.index);
                         });

// Two clicks of Command4 lead from level 1 to level 3. Levels 2 and 4 would catch a level number
// that is off by one, and level 1 a handler that writes to the first level whatever is shown.
TEST_F(FieldsTest, ChickenFieldEditsTheLevelShown) {
    start_new_file();
    click("Command4");
    click("Command4");
    ASSERT_EQ(editor().current_level, 3);
    type_into(field("Text1"), QStringLiteral("5"));
    EXPECT_EQ(level(3).chickens[0].x, 5);
    EXPECT_EQ(field("Text1")->text(), QStringLiteral("5"));
    for (int other : {1, 2, 4}) {
        EXPECT_EQ(level(other).chickens[0].x, 0) << other;
    }
}

// ---- Elevator field ------------------------------------------------------------------

class ElevatorFieldTest : public FieldsTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(ElevatorFieldTest, OneWholeNumberUpTo19IsStoredAnythingElseBeeps) {
    const FieldCase& param = GetParam();
    start_new_file();
    // 0 is a valid elevator value, so the test plants 3 first: otherwise a refused text could not
    // be told from a stored 0.
    paste_into(field("Text7"), QStringLiteral("3"));
    ASSERT_EQ(level().elevator, 3);
    host.clear();

    enter(param);

    EXPECT_EQ(level().elevator, param.stored);
    EXPECT_EQ(field("Text7")->text(), QString::fromLatin1(param.shown));
    // Refusal is worked out from the expected result: 3 kept and 3 shown. The two emptied cases
    // show "" and so expect no beep. A case that enters 3 itself would be taken for a refusal
    // here, so the list has to avoid that value.
    const bool refused = param.stored == 3 && std::string_view(param.shown) == "3";
    EXPECT_EQ(host.beeps(), refused ? 1 : 0);
    EXPECT_TRUE(host.messages().empty());
}

// Apart from spaces around it, the text has to be one whole number from 0 to 19. "7.0" passes
// because its value is whole, "7.5" does not, and "7a" is refused where a chicken field would take
// the leading 7. "-0" counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ElevatorFieldTest,
    ::testing::Values(FieldCase{"Text7", Entry::pasted, "7", 7, "7"},
                      FieldCase{"Text7", Entry::pasted, " 7 ", 7, "7"},
                      FieldCase{"Text7", Entry::pasted, "07", 7, "7"},
                      FieldCase{"Text7", Entry::pasted, "7.0", 7, "7"},
                      FieldCase{"Text7", Entry::pasted, "+7", 7, "7"},
                      FieldCase{"Text7", Entry::pasted, "19", 19, "19"},
                      FieldCase{"Text7", Entry::pasted, "0", 0, "0"},
                      FieldCase{"Text7", Entry::pasted, "-0", 0, "0"},
                      FieldCase{"Text7", Entry::pasted, "7.5", 3, "3"},
                      FieldCase{"Text7", Entry::pasted, "20", 3, "3"},
                      FieldCase{"Text7", Entry::pasted, "-1", 3, "3"},
                      FieldCase{"Text7", Entry::pasted, "7a", 3, "3"},
                      FieldCase{"Text7", Entry::pasted, "a", 3, "3"},
                      FieldCase{"Text7", Entry::pasted, " ", 3, "3"},
                      FieldCase{"Text7", Entry::pasted, "7 7", 3, "3"},
                      // Deleting every digit: nothing stored, the field stays empty, no beep.
                      FieldCase{"Text7", Entry::typed, "\b", 3, ""},
                      FieldCase{"Text7", Entry::pasted, "", 3, ""},
                      // Typed after the 3: "31" is refused and the field shows 3 again.
                      FieldCase{"Text7", Entry::typed, "1", 3, "3"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) {
        return case_name(info.param, info.index);
    });

TEST_F(FieldsTest, ElevatorFieldTypedDigitByDigit) {
    start_new_file();
    enter(field("Text7"), Entry::typed, QStringLiteral("\b19"));
    EXPECT_EQ(level().elevator, 19);
    EXPECT_EQ(field("Text7")->text(), QStringLiteral("19"));
    EXPECT_EQ(host.beeps(), 0);
}

// ---- Start position fields -----------------------------------------------------------

class StartFieldTest : public FieldsTest, public ::testing::WithParamInterface<FieldCase> {};

// Typed keys land behind the "0" already there: "78" comes in as "07", is rewritten as 7, and then
// becomes 78. A typed "0" gives "00", which is a change, so the field is emptied and the position
// is 0.
TEST_P(StartFieldTest, TextInRangeIsKeptOtherTextEmptiesTheField) {
    const FieldCase& param = GetParam();
    start_new_file();
    const bool is_x = std::string_view(param.field) == "manx";
    ASSERT_TRUE(field(param.field)->isEnabled());
    // fix_man wrote "0" over the start-up "0": no change, so nothing emptied it.
    ASSERT_EQ(field(param.field)->text(), QStringLiteral("0"));

    enter(param);

    EXPECT_EQ(is_x ? level().start_x : level().start_y, param.stored);
    EXPECT_EQ(is_x ? level().start_y : level().start_x, 0);
    EXPECT_EQ(field(param.field)->text(), QString::fromLatin1(param.shown));
    EXPECT_TRUE(host.calls.empty());
}

// The limits are 156 for manx and 216 for many. Typed "157" passes through 1 and 15, both in
// range, before its last digit resets the position to 0. As in the chicken fields, the rest after
// the leading number is cut off: "100x" gives 100.
INSTANTIATE_TEST_SUITE_P(Texts, StartFieldTest,
                         ::testing::Values(FieldCase{"manx", Entry::typed, "78", 78, "78"},
                                           FieldCase{"manx", Entry::typed, "156", 156, "156"},
                                           FieldCase{"manx", Entry::typed, "15", 15, "15"},
                                           FieldCase{"manx", Entry::typed, "157", 0, ""},
                                           FieldCase{"manx", Entry::pasted, "12.9", 12, "12"},
                                           FieldCase{"manx", Entry::pasted, "078", 78, "78"},
                                           FieldCase{"manx", Entry::typed, "0", 0, ""},
                                           FieldCase{"manx", Entry::pasted, "abc", 0, ""},
                                           FieldCase{"manx", Entry::pasted, "-5", 0, ""},
                                           FieldCase{"manx", Entry::typed, "78\b", 7, "7"},
                                           FieldCase{"many", Entry::typed, "216", 216, "216"},
                                           FieldCase{"many", Entry::typed, "217", 0, ""},
                                           FieldCase{"many", Entry::pasted, "100x", 100, "100"}),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                             return case_name(info.param, info.index);
                         });

TEST_F(FieldsTest, StartValueOutOfRangeFromALevelFileIsShownEmptyAndStoredAsZero) {
    LevelSet set;
    new_level_set(set, 2);
    // The values go in through a file because the fields would not take them. Level 1 has a bad x
    // (200, limit 156) beside a good y, level 2 a good x beside a bad y (300, limit 216), so
    // correcting one coordinate must leave the other alone.
    set.level(1).start_x = 200;
    set.level(1).start_y = 50;
    set.level(2).start_x = 100;
    set.level(2).start_y = 300;
    write_game_file(QStringLiteral("far.txt"), QByteArray::fromStdString(level_file_text(set)));
    load_game_file(QStringLiteral("far.txt"));
    ASSERT_TRUE(editor().set_loaded);

    EXPECT_EQ(field("manx")->text(), QString());
    EXPECT_EQ(level(1).start_x, 0);
    EXPECT_EQ(field("many")->text(), QStringLiteral("50"));
    EXPECT_EQ(level(1).start_y, 50);
    EXPECT_EQ(level(2).start_x, 100) << "only the level shown is corrected";

    click("Command4");
    EXPECT_EQ(field("manx")->text(), QStringLiteral("100"));
    EXPECT_EQ(field("many")->text(), QString());
    EXPECT_EQ(level(2).start_y, 0);
}

// ---- Typing faster than the refresh ---------------------------------------------------

// Keys typed with no delay between them arrive while the refresh that the key before asked for
// is running: the field's handler runs in that refresh's pause, and its own refresh runs to
// its end there, rewriting the field before the next key comes. So a burst stores what the
// same keys typed one by one store.
enum class Pace { one_by_one, burst };

void PrintTo(Pace pace, std::ostream* out) {
    *out << (pace == Pace::burst ? "burst" : "one by one");
}

struct BurstCase {
    // Becomes part of the test name, so it may hold letters, digits and underscores and no other
    // characters, and has to differ between cases.
    const char* name;
    const char* field;
    const char* keys;
    int stored;        // the chicken coordinate or the elevator afterwards
    const char* shown; // the field's text afterwards
    int beeps;
};

void PrintTo(const BurstCase& burst, std::ostream* out) {
    *out << burst.name;
}

class BurstTypingTest : public FieldsTest,
                        public ::testing::WithParamInterface<std::tuple<Pace, BurstCase>> {};

TEST_P(BurstTypingTest, StoresWhatTheKeysTypedOneByOneStore) {
    const auto& [pace, param] = GetParam();
    start_new_file();
    QLineEdit* target = field(param.field);
    paste_into(target, QString()); // an empty field, which stores nothing and makes no sound
    focus(target);
    host.clear();

    const QString keys = QString::fromLatin1(param.keys);
    if (pace == Pace::burst) {
        send_in_pauses(typed_into(target, keys));
    } else {
        QTest::keyClicks(target, keys);
    }

    const Level& shown = level();
    const bool elevator = std::string_view(param.field) == "Text7";
    EXPECT_EQ(elevator ? shown.elevator : shown.chickens[0].x, param.stored);
    EXPECT_EQ(target->text(), QString::fromLatin1(param.shown));
    EXPECT_EQ(host.beeps(), param.beeps);
    EXPECT_EQ(editor().refreshing, 0);
}

// Combine pairs both paces with the three cases, which makes six tests. The keys have to come
// separately here: "1x5" pasted as a whole would stop at the x and give 1, but typed it gives 15,
// because the x is gone before the 5 arrives.
INSTANTIATE_TEST_SUITE_P(
    Keys, BurstTypingTest,
    ::testing::Combine(::testing::Values(Pace::one_by_one, Pace::burst),
                       ::testing::Values(
                           // "7" is shown as 7, "7." rewritten as 7, and "79" is out of range.
                           BurstCase{"chicken_x_7_point_9", "Text1", "7.9", 0, "", 0},
                           // "1x" is rewritten as 1 before the 5 comes.
                           BurstCase{"chicken_x_1_x_5", "Text1", "1x5", 15, "15", 0},
                           // "1a" is refused with a beep and rewritten as 1, then "15" is stored.
                           BurstCase{"elevator_1_a_5", "Text7", "1a5", 15, "15", 1})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == Pace::burst ? "burst_" : "one_by_one_") +
               std::get<1>(info.param).name;
    });

// A stream of keys into a field, each arriving in a pause of the refresh the key before asked
// for: the refreshes nest only so deep, and 60,000 keys neither overflow the stack nor lose
// a key.
TEST_F(FieldsTest, AStreamOfKeysIntoAFieldNestsRefreshesOnlySoDeep) {
    start_new_file();
    QLineEdit* target = field("Text1");
    paste_into(target, QString());
    focus(target);
    std::vector<KeySend> keys;
    // Every pair of keys leaves the field empty again, so the final 8 should stand alone. If one
    // Backspace got lost, a 1 would stay behind and the last key would make 18, which is in range
    // for x and would be stored instead of 8.
    for (int i = 0; i < 30000; ++i) {
        keys.push_back(key_to(target, Qt::Key_1));
        keys.push_back(key_to(target, Qt::Key_Backspace));
    }
    keys.push_back(key_to(target, Qt::Key_8));
    send_in_pauses(keys);
    EXPECT_EQ(level().chickens[0].x, 8);
    EXPECT_EQ(target->text(), QStringLiteral("8"));
    EXPECT_EQ(editor().refreshing, 0);
    EXPECT_TRUE(canvas_with_sprites() == drawn_level(level()));
}

// ---- Before a set exists -------------------------------------------------------------

TEST_F(FieldsTest, BeforeASetTypingLeavesTheTextAndStoresNothing) {
    // Without a set the text is not rewritten: 5 typed behind the starting "0" stays "05", where a
    // field with a set would show 5. Bad text below is likewise neither emptied nor, in Text7,
    // answered with a beep.
    for (const char* name : {"Text1", "Text4", "Text16", "Text7"}) {
        type_into(field(name), QStringLiteral("5"));
        EXPECT_EQ(field(name)->text(), QStringLiteral("05")) << name;
    }
    paste_into(field("Text5"), QStringLiteral("abc"));
    EXPECT_EQ(field("Text5")->text(), QStringLiteral("abc"));
    paste_into(field("Text7"), QStringLiteral("a"));
    EXPECT_EQ(field("Text7")->text(), QStringLiteral("a"));

    for (const char* start : {"manx", "many"}) {
        // The start fields are kept from change by being disabled, unlike the others, so keys sent
        // to them leave the "0" as it is.
        EXPECT_FALSE(field(start)->isEnabled()) << start;
        QTest::keyClicks(field(start), QStringLiteral("5"));
        EXPECT_EQ(field(start)->text(), QStringLiteral("0")) << start;
    }
    EXPECT_EQ(editor().level_set().level_count(), 0);
    EXPECT_TRUE(host.calls.empty()) << "no sound, no message";
}

// ---- Version field -------------------------------------------------------------------

struct VersionCase {
    const char* text;
    // The version times 100: 1.5 is held as 150. It is a float because a third decimal is
    // accepted, so 1.015 becomes 101.5.
    float version_x100;
    const char* shown;
    bool refused; // answered with the range message
};

void PrintTo(const VersionCase& version, std::ostream* out) {
    *out << '"' << version.text << '"';
}

class VersionFieldTest : public FieldsTest,
                         public ::testing::WithParamInterface<std::tuple<bool, VersionCase>> {};

TEST_P(VersionFieldTest, LeavingTheFieldStoresTheVersionOrFallsBackTo101) {
    const auto& [with_set, param] = GetParam();
    if (with_set) {
        start_new_file();
    }
    focus(editor().Text2);
    ASSERT_TRUE(editor().Text2->hasFocus());
    host.clear(); // the notice of the first focus
    // For "V1.02" nothing is pasted: that case leaves the field unedited and shows that leaving
    // alone rewrites the text, with a space after the V.
    if (std::string_view(param.text) != "V1.02") {
        paste_into(editor().Text2, QString::fromLatin1(param.text));
    }

    leave_version_field();

    // Compared with a small tolerance, because a decimal fraction such as 1.015 has no exact
    // binary value and the multiplication by 100 may be off in the last bits.
    EXPECT_FLOAT_EQ(editor().level_set().version_x100, param.version_x100);
    EXPECT_EQ(editor().Text2->text(), QString::fromLatin1(param.shown));
    const std::vector<HostCall> messages = host.messages();
    ASSERT_EQ(messages.size(), param.refused ? 1u : 0u);
    if (param.refused) {
        EXPECT_EQ(messages[0].text, QStringLiteral("Version must be between 1.00 and 9.99"));
        EXPECT_EQ(messages[0].title, QStringLiteral("Hatchrun Level Editor"));
    }
    EXPECT_EQ(host.beeps(), 0);
}

// Seventeen texts, tried with and without a set, make 34 tests. One V of either case may come
// first, with or without a space behind it; a second V or a space before it leaves no number to
// read. Letters after the number are ignored. The range takes in both ends, 1 and 9.99, while
// 9.991 is just outside. Out-of-range and unreadable texts end alike, at version 101.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionFieldTest,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(
            VersionCase{"V1.02", 102, "V 1.02", false}, VersionCase{"V1.5", 150, "V 1.5", false},
            VersionCase{"2", 200, "V 2", false}, VersionCase{"v1.02", 102, "V 1.02", false},
            VersionCase{"1", 100, "V 1", false}, VersionCase{"9.99", 999, "V 9.99", false},
            VersionCase{"1.02abc", 102, "V 1.02", false},
            VersionCase{"V 1.02", 102, "V 1.02", false},
            VersionCase{"1.015", 101.5f, "V 1.015", false}, VersionCase{"10", 101, "V 1.01", true},
            VersionCase{"0.5", 101, "V 1.01", true}, VersionCase{"9.991", 101, "V 1.01", true},
            VersionCase{"", 101, "V 1.01", true}, VersionCase{"V", 101, "V 1.01", true},
            VersionCase{"VV1.02", 101, "V 1.01", true}, VersionCase{" V1.02", 101, "V 1.01", true},
            VersionCase{"abc", 101, "V 1.01", true})),
    [](const ::testing::TestParamInfo<std::tuple<bool, VersionCase>>& info) {
        return std::string(std::get<0>(info.param) ? "WithSet_" : "NoSet_") +
               std::to_string(info.index);
    });

TEST_F(FieldsTest, VersionChangeRefreshesNothingElse) {
    start_new_file();
    paste_into(field("Text1"), QStringLiteral("4"));
    // The focus comes before the snapshot: the first visit brings up the notice and sets
    // version_notice_shown, neither of which belongs to the change under test. The 4 in Text1
    // gives the level some content that a stray reset would spoil.
    focus(editor().Text2);
    host.clear();
    const WindowSnapshot before = snapshot();
    paste_into(editor().Text2, QStringLiteral("V1.01"));
    leave_version_field();
    WindowSnapshot expected = before;
    expected.set.version_x100 = 101;
    expected.texts[QStringLiteral("Text2")] = QStringLiteral("V 1.01");
    expect_unchanged(expected);
}

TEST_F(FieldsTest, VersionNoticeComesOnTheFirstFocusOnly) {
    for (const bool with_set : {false, true}) {
        SCOPED_TRACE(with_set);
        // The notice comes once per editor, so each round needs a new one with
        // version_notice_shown false again. The old editor is let go before the next one starts.
        startup.reset();
        QDir::setCurrent(start_folder());
        host.clear();
        ASSERT_NE(start_editor(), nullptr);
        if (with_set) {
            start_new_file();
        }
        ASSERT_FALSE(editor().version_notice_shown);

        focus(editor().Text2);
        leave_version_field();
        focus(editor().Text2);
        leave_version_field();

        const std::vector<HostCall> messages = host.messages();
        // Two visits and one message: neither the second focus nor leaving the field adds one. In
        // the round with a set, making that set did not use the notice up either.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text,
                  QStringLiteral("Set this box to the current version of Hatchrun.\r\n"
                                 "This version of level Nestwright definitely works up to V1.02"));
        EXPECT_EQ(messages[0].title, QStringLiteral("Important:"));
        EXPECT_TRUE(editor().version_notice_shown);
        EXPECT_EQ(editor().Text2->text(), QStringLiteral("V 1.02"));
    }
}

} // namespace
} // namespace nestwright::testing
