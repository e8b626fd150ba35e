// The level overview on the largest set a level file can hold: opening it, and scrolling
// it by a page, each against a plain list view of as many rows that draws only their numbers.
// Part of editor_bench, whose main sets up the application.
#include "bench/sample_levels.h"
#include "ui/level_overview.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QListView>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>

namespace nestwright::bench {
namespace {

const LevelSet& largest_set() {
    static const LevelSet set = sample_set(kMaxLevelCount);
    return set;
}

// The baseline's rows: a number each, nothing drawn but the text.
class NumberModel final : public QAbstractListModel {
  public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : kMaxLevelCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row() + 1)) : QVariant();
    }
};

// The baseline list: laid out as the overview's list is, rows of the same size.
std::unique_ptr<QListView> plain_list(NumberModel& model) {
    auto list = std::make_unique<QListView>();
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setGridSize(QSize(108 + 4, 125 + 4));
    list->setModel(&model);
    list->resize(366, 429);
    return list;
}

// Shows a window and waits for its first paint.
void show_and_paint(QWidget& window) {
    window.show();
    QCoreApplication::processEvents();
    window.repaint(); // in case the platform had not painted it yet
}

// What F2 does on a set of 32,767 levels: the window made, following the set, shown and its
// first page drawn.
void open_overview_bench(benchmark::State& state) {
    const LevelSet& set = largest_set();
    long long drawn = 0;
    for (auto _ : state) {
        LevelOverview overview(set, nullptr);
        overview.follow(1, true);
        show_and_paint(overview);
        drawn = overview.cache().drawn();
    }
    if (drawn == 0) {
        state.SkipWithError("the overview drew no level");
    }
    state.counters["pictures_drawn"] = static_cast<double>(drawn);
}

void open_plain_list_bench(benchmark::State& state) {
    NumberModel model;
    for (auto _ : state) {
        const std::unique_ptr<QListView> list = plain_list(model);
        show_and_paint(*list);
    }
}

// One page down and the repaint that shows it. Every page is a new one: the pictures kept
// are those of the last few pages, and the set is hundreds of pages long.
void scroll_page(QAbstractScrollArea& area) {
    QScrollBar& bar = *area.verticalScrollBar();
    bar.setValue(bar.value() + bar.pageStep() > bar.maximum() ? 0 : bar.value() + bar.pageStep());
    area.viewport()->repaint();
}

void scroll_overview_bench(benchmark::State& state) {
    LevelOverview overview(largest_set(), nullptr);
    overview.follow(1, true);
    show_and_paint(overview);
    const long long before = overview.cache().drawn();
    for (auto _ : state) {
        scroll_page(*overview.list());
    }
    if (overview.cache().drawn() == before) {
        state.SkipWithError("scrolling drew no level");
    }
    state.counters["pictures_per_page"] = static_cast<double>(overview.cache().drawn() - before) /
                                          static_cast<double>(state.iterations());
}

void scroll_plain_list_bench(benchmark::State& state) {
    NumberModel model;
    const std::unique_ptr<QListView> list = plain_list(model);
    show_and_paint(*list);
    for (auto _ : state) {
        scroll_page(*list);
    }
}

BENCHMARK(open_overview_bench)
    ->Name("open_level_overview/32767")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(open_plain_list_bench)
    ->Name("baseline_open_plain_list/32767")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(scroll_overview_bench)
    ->Name("scroll_level_overview_page/32767")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(scroll_plain_list_bench)
    ->Name("baseline_scroll_plain_list_page/32767")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace nestwright::bench
