// The level overview: a window beside the main one that shows every level of the set as a
// small picture, numbered, the shown level marked. It draws only the rows on screen and
// keeps each level's picture until that level changes, so that it stays fast with the
// largest set a level file can hold.
#pragma once

#include "core/level_set.h"

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QList>
#include <QListView>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QWidget>

namespace nestwright {

// The small pictures of the levels, drawn with the canvas's own drawing routines and kept
// per level number together with the level they show: a picture is drawn again only once its
// level no longer holds what it was drawn from, whatever changed it.
class ThumbnailCache {
  public:
    static constexpr int kWidth = 100; // a quarter of the canvas
    static constexpr int kHeight = 101;

    // At most `capacity` pictures are kept, some 40 KiB each: those of the rows seen last.
    explicit ThumbnailCache(int capacity = 128);

    const QImage& thumbnail(int number, const Level& level);
    // How many pictures were drawn so far.
    long long drawn() const { return m_drawn; }

  private:
    struct Entry {
        Level level;
        QImage picture;
    };
    QCache<int, Entry> m_entries;
    QImage m_full; // the full-size drawing a picture is made from
    long long m_drawn = 0;
};

// One row per level; the delegate draws them.
class LevelOverviewModel final : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit LevelOverviewModel(const LevelSet& set, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Takes the count the set now has; false when it was the same.
    bool follow_count(int count);

  private:
    const LevelSet& m_set;
    int m_count = 0;
};

class ThumbnailDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    ThumbnailDelegate(const LevelSet& set, ThumbnailCache& cache, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void set_current_level(int number) { m_current_level = number; }

  private:
    const LevelSet& m_set;
    ThumbnailCache& m_cache;
    int m_current_level = 0;
};

// The list: a click or Enter chooses a level, dragging one moves it; Ctrl and Shift with a
// click select several, for the context menu, without choosing one.
class LevelOverviewList final : public QListView {
    Q_OBJECT
  public:
    explicit LevelOverviewList(QWidget* parent);
    // The row a drop at `pos` (viewport pixels) moves the dragged level to.
    int drop_row(const QPoint& pos) const;

  signals:
    void level_chosen(int number);
    void level_dragged(int from, int to);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int m_pressed_row = -1;
    QPoint m_press_pos;
    bool m_dragging = false;
    int m_drop_row = -1;
    bool m_selecting = false; // a click with Ctrl or Shift
};

// Where a window `width` pixels wide goes beside the main window's frame: on its right, or on
// its left where the screen ends first; on a screen too narrow for either, as far right as
// it fits, over the main window. An invalid `available` puts it on the right.
QPoint place_beside(const QRect& main_frame, int width, const QRect& available);

class LevelOverview final : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* kTitle = "Level Overview";

    // `set` is the set the main window edits; it must outlive the overview.
    LevelOverview(const LevelSet& set, QWidget* parent);

    // Shows the set as it now is: the rows whose level changed are drawn again, the count
    // and the mark follow, and a new shown level is scrolled into sight.
    void follow(int current_level, bool set_loaded);

    LevelOverviewList* list() const { return m_list; }
    const ThumbnailCache& cache() const { return m_cache; }
    // Where the picture of level `number` lies, in the list's viewport.
    QRect level_rect(int number) const;
    // The numbers of the levels selected, in ascending order.
    QList<int> selected_levels() const;

    static constexpr const char* kInsertFromFile = "Insert levels from file\u2026";
    static constexpr const char* kSaveSelection = "Save these levels as\u2026";
    // The context menu for a press at `pos` (the list's viewport pixels), not yet shown:
    // "Insert levels from file…" after the level there (after the last where there is
    // none), and "Save these levels as…" for the selection, which becomes the level there
    // when that level is not selected.
    QMenu* context_menu(const QPoint& pos);

  signals:
    void level_chosen(int number);
    void level_dragged(int from, int to);
    void insert_levels_requested(int after);
    void save_levels_requested(const QList<int>& numbers);

  private:
    const LevelSet& m_set;
    ThumbnailCache m_cache;
    LevelOverviewModel* m_model;
    ThumbnailDelegate* m_delegate;
    LevelOverviewList* m_list;
    int m_current_level = 0;
};

} // namespace nestwright
