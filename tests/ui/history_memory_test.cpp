// What the undo history really keeps, counted by the allocator of this test program: every
// operator new and delete goes through the counter below, so the bytes a step or the history
// holds are what freeing it gives back, whatever the history says of itself.
#include "tests/ui/editor_fixture.h"

#include "ui/edit_history.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::ptrdiff_t> g_live_bytes{0};

// Each block carries its size in front of it, at the alignment operator new promises.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* counted_new(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    g_live_bytes += static_cast<std::ptrdiff_t>(size);
    return static_cast<char*>(block) + kHeader;
}

void counted_delete(void* pointer) noexcept {
    if (pointer == nullptr) {
        return;
    }
    void* block = static_cast<char*>(pointer) - kHeader;
    g_live_bytes -= static_cast<std::ptrdiff_t>(*static_cast<std::size_t*>(block));
    std::free(block);
}

void* counted_new_nothrow(std::size_t size) noexcept {
    try {
        return counted_new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

void* operator new(std::size_t size) {
    return counted_new(size);
}
void* operator new[](std::size_t size) {
    return counted_new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted_new_nothrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted_new_nothrow(size);
}
void operator delete(void* pointer) noexcept {
    counted_delete(pointer);
}
void operator delete[](void* pointer) noexcept {
    counted_delete(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    counted_delete(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    counted_delete(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    counted_delete(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    counted_delete(pointer);
}

namespace nestwright::testing {
namespace {

std::ptrdiff_t live_bytes() {
    return g_live_bytes.load();
}

// The bytes `release` gives back.
template <typename Release> std::size_t freed_by(Release release) {
    const std::ptrdiff_t before = live_bytes();
    release();
    return static_cast<std::size_t>(before - live_bytes());
}

// A set of `count` levels, each marked with `mark` so that sets can be told apart.
LevelSet marked_set(int count, std::uint8_t mark) {
    LevelSet set;
    set.levels.resize(static_cast<std::size_t>(count));
    for (Level& level : set.levels) {
        level.elevator = mark;
    }
    set.levels.shrink_to_fit();
    return set;
}

// What the window shows once a set is loaded.
WindowView a_set_shown() {
    WindowView view;
    view.current_level = 1;
    view.set_loaded = true;
    return view;
}

// Beyond the levels, a step keeps its own record and that of its changes.
constexpr std::size_t kStepRecordBytes = 4096;

// A step that replaces the whole set, as Load File makes it: the set it replaced is taken
// over, not copied, and the loaded set is not copied either; undo and redo swap them.
TEST(HistoryMemory, AReplacedSetIsTakenOverAndKeptOnce) {
    LevelSet shown = marked_set(kMaxLevelCount, 1);
    LevelSet loaded = marked_set(kMaxLevelCount - 1, 2);
    const std::size_t set_bytes = shown.levels.size() * sizeof(Level);

    const std::ptrdiff_t at_start = live_bytes();
    auto step = std::make_unique<EditStep>(WindowView{});
    step->set_will_change(shown);
    EXPECT_TRUE(shown.levels.empty());
    shown = std::move(loaded);
    step->finish(shown, a_set_shown());
    EXPECT_LT(live_bytes() - at_start, static_cast<std::ptrdiff_t>(kStepRecordBytes))
        << "the sets were copied";
    ASSERT_TRUE(step->changed());

    step->undo(shown);
    EXPECT_EQ(shown.level_count(), kMaxLevelCount);
    EXPECT_EQ(shown.level(kMaxLevelCount).elevator, 1);
    step->redo(shown);
    EXPECT_EQ(shown.level_count(), kMaxLevelCount - 1);
    EXPECT_EQ(shown.level(1).elevator, 2);
    EXPECT_LT(live_bytes() - at_start, static_cast<std::ptrdiff_t>(kStepRecordBytes));

    const std::size_t reported = step->bytes();
    const std::size_t held = freed_by([&step] { step.reset(); });
    EXPECT_GE(held, set_bytes);
    EXPECT_LE(held, set_bytes + kStepRecordBytes);
    EXPECT_EQ(reported, held) << "the history counts otherwise than the step keeps";
}

// The history as the window drives it, through a target that holds the set.
class SetHolder : public HistoryTarget {
  public:
    void put_back(EditStep& step, bool undone) override {
        if (undone) {
            step.undo(set);
        } else {
            step.redo(set);
        }
    }
    // A Load File of a set of `count` levels, as one step.
    void load(EditHistory& history, int count, std::uint8_t mark) {
        auto step = std::make_unique<EditStep>(WindowView{});
        step->set_will_change(set);
        set = marked_set(count, mark);
        step->finish(set, a_set_shown());
        history.push(std::move(step));
    }
    LevelSet set;
};

// The budget holds the memory the steps really keep: never more, and as many of the newest
// steps as fit, counted by the allocator, not by the history.
TEST(HistoryMemory, TheBudgetHoldsWhatTheStepsReallyKeep) {
    constexpr int kLevels = 1000;
    constexpr std::size_t kSetBytes = kLevels * sizeof(Level);
    SetHolder holder;
    holder.set = marked_set(kLevels, 0);
    EditHistory history(holder);
    history.set_byte_budget(3 * kSetBytes + kSetBytes / 2);
    for (int load = 1; load <= 10; ++load) {
        holder.load(history, kLevels, static_cast<std::uint8_t>(load));
    }
    const std::size_t budget = history.byte_budget();
    const int steps = history.count();
    const std::size_t held = freed_by([&history] { history.clear(); });
    EXPECT_LE(held, budget) << steps << " steps kept";
    EXPECT_GT(held + kSetBytes, budget)
        << "room for one more set was left: " << steps << " steps kept";
}

// The history as the window has it keeps no more than 256 MiB, and as many loads of the
// largest set as fit in them.
TEST(HistoryMemory, TheDefaultBudgetKeeps256MiBOfLoads) {
    constexpr std::size_t kBudget = std::size_t{256} << 20;
    constexpr std::size_t kSetBytes = kMaxLevelCount * sizeof(Level);
    SetHolder holder;
    holder.set = marked_set(kMaxLevelCount, 0);
    EditHistory history(holder);
    for (int load = 1; load * kSetBytes <= kBudget + 2 * kSetBytes; ++load) {
        holder.load(history, kMaxLevelCount, static_cast<std::uint8_t>(load));
    }
    const int steps = history.count();
    const std::size_t held = freed_by([&history] { history.clear(); });
    EXPECT_LE(held, kBudget) << steps << " loads kept";
    EXPECT_GT(held + kSetBytes, kBudget)
        << "room for one more load was left: " << steps << " loads kept";
}

// Through the window: a Load File of a 32,767-level file after another keeps the one set it
// replaced, no copy of the loaded one.
class HistoryMemoryWindow : public EditorFixture {};

TEST_F(HistoryMemoryWindow, ALoadFileStepKeepsTheSetItReplacedAlone) {
    ASSERT_NE(start_editor(), nullptr);
    new_file(QStringLiteral("8"));
    write_level_set(QStringLiteral("large.txt"), numbered_set(kMaxLevelCount));
    write_level_set(QStringLiteral("other.txt"), numbered_set(kMaxLevelCount, 1));
    load_game_file(QStringLiteral("large.txt"));
    load_game_file(QStringLiteral("other.txt"));
    EditHistory& history = *editor().history();
    ASSERT_EQ(history.count(), 2);
    // The first load keeps the eight levels it replaced, the second the first load's set.
    const std::size_t kept_levels = (8 + kMaxLevelCount) * sizeof(Level);
    const std::size_t held = freed_by([&history] { history.clear(); });
    EXPECT_GE(held, kept_levels);
    EXPECT_LE(held, kept_levels + 2 * kStepRecordBytes);
}

} // namespace
} // namespace nestwright::testing
