/*
 * Shows a level set as a wrapped grid of numbered pictures and turns clicks, drags and menu
 * choices into signals that carry level numbers; the set itself is only read here. A call to
 * follow updates the row count and the marked level and asks for a repaint, so no rows exist
 * before the first such call. While painting, the delegate asks the cache for a row's picture,
 * which is redrawn when none is stored or the stored level differs from the present one. Rows
 * count from 0 and levels from 1, hence the +1 and -1 wherever one becomes the other.
 */
#include "ui/level_overview.h"

#include "drawing/level_drawing.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace nestwright {

namespace {

constexpr int kPadding = 4;        // around a picture, inside its row's box
constexpr int kCaptionHeight = 16; // the level number under the picture
// Must not exceed kPadding, or the ring would run out of the row's box; 3 of the 4 padding pixels
// are used.
constexpr int kMarkWidth = 3;      // the frame that marks the shown level
constexpr int kSpacing = 2;        // between the rows' boxes
constexpr int kVisibleColumns = 3; // the window's width at opening, in pictures
const QColor kMarkColour(255, 200, 0);
const QColor kDropColour(0, 160, 255);

// One size for every row: 100 + 2 * 4 = 108 wide and 101 + 16 + 2 * 4 = 125 high.
QSize item_size() {
    return {ThumbnailCache::kWidth + 2 * kPadding,
            ThumbnailCache::kHeight + kCaptionHeight + 2 * kPadding};
}

} // namespace

// ---- ThumbnailCache ----

ThumbnailCache::ThumbnailCache(int capacity)
    : m_entries(capacity), m_full(kDrawingWidth, kDrawingHeight, kDrawingFormat) {}

// The reference points into a cache entry, so it holds only until a later call replaces or evicts
// that entry; use it at once. A hit needs both the number and an equal level, so after an
// insertion or a move the shifted numbers miss and are redrawn without being told.
const QImage& ThumbnailCache::thumbnail(int number, const Level& level) {
    if (Entry* entry = m_entries.object(number); entry && entry->level == level) {
        return entry->picture;
    }
    // m_full is reused without clearing: the grid writes every cell over the last level's drawing.
    // The sprites must come second, or the tiles would cover them.
    paint_grid(m_full, Pictures::built_in(), level);
    paint_sprites(m_full, Pictures::built_in(), level);
    auto* entry = new Entry{
        level, m_full.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
    ++m_drawn;
    // The cache takes ownership, deletes an older entry under the same number and may evict the
    // least recently used ones. Each entry costs 1, so the capacity must be at least 1 for the new
    // entry to survive until the return below.
    m_entries.insert(number, entry);
    return entry->picture;
}

// ---- LevelOverviewModel ----

LevelOverviewModel::LevelOverviewModel(const LevelSet& set, QObject* parent)
    : QAbstractListModel(parent), m_set(set) {}

int LevelOverviewModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : m_count;
}

QVariant LevelOverviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_count) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QString::number(index.row() + 1); // also lets typing a number find the level
    }
    if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole) {
        return QStringLiteral("Level %1").arg(index.row() + 1);
    }
    return {};
}

// Only a changed count resets the model. A reset makes the view drop its selection and current
// row, so an edit within a level must not cause one; such edits show through the cache's
// comparison at the next repaint.
bool LevelOverviewModel::follow_count(int count) {
    if (count == m_count) {
        return false;
    }
    beginResetModel();
    m_count = count;
    endResetModel();
    return true;
}

// ---- ThumbnailDelegate ----

ThumbnailDelegate::ThumbnailDelegate(const LevelSet& set, ThumbnailCache& cache, QObject* parent)
    : QStyledItemDelegate(parent), m_set(set), m_cache(cache) {}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return item_size();
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const int number = index.row() + 1;
    if (number > m_set.level_count()) {
        return; // the set shrank; the view follows at the next change signal
    }
    const QRect box = option.rect;
    const QRect picture(box.left() + kPadding, box.top() + kPadding, ThumbnailCache::kWidth,
                        ThumbnailCache::kHeight);
    painter->drawImage(picture.topLeft(), m_cache.thumbnail(number, m_set.level(number)));
    const bool shown = number == m_current_level;
    if (shown) {
        // A ring around the picture, in its padding, so that nothing of the picture is hidden.
        const QRect ring = picture.adjusted(-kMarkWidth, -kMarkWidth, kMarkWidth, kMarkWidth);
        painter->fillRect(QRect(ring.topLeft(), QSize(ring.width(), kMarkWidth)), kMarkColour);
        painter->fillRect(QRect(ring.left(), picture.bottom() + 1, ring.width(), kMarkWidth),
                          kMarkColour);
        painter->fillRect(QRect(ring.left(), picture.top(), kMarkWidth, picture.height()),
                          kMarkColour);
        painter->fillRect(QRect(picture.right() + 1, picture.top(), kMarkWidth, picture.height()),
                          kMarkColour);
    }
    // Begins right below the picture and takes in the lower padding, so it ends with the box: 4 +
    // 101 + 16 + 4 = 125.
    const QRect caption(box.left(), picture.bottom() + 1, box.width(), kCaptionHeight + kPadding);
    QFont font = option.font;
    font.setBold(shown);
    painter->setFont(font);
    // A selected level (for the context menu) has its number on the selection's colour.
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        painter->fillRect(caption, option.palette.color(QPalette::Highlight));
    }
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(caption, Qt::AlignCenter, QString::number(number));
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
        // A one-pixel outline covers one pixel more than the rectangle's size, so without the -1
        // its right and bottom edges would fall outside the box.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
    }
}

// ---- LevelOverviewList ----

LevelOverviewList::LevelOverviewList(QWidget* parent) : QListView(parent) {
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    // Holds because sizeHint ignores the row; a size that varied by row would break the layout.
    setUniformItemSizes(true);
    setSpacing(kSpacing);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

int LevelOverviewList::drop_row(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

void LevelOverviewList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        emit level_chosen(currentIndex().row() + 1);
        return;
    }
    QListView::keyPressEvent(event);
}

// The base class goes first, to update selection and current row. Each press then restarts the
// tracking, so a second button pressed during a drag ends it. m_pressed_row stays -1 for other
// buttons, for Ctrl or Shift and for empty space, and the later move and release then choose and
// drag nothing.
void LevelOverviewList::mousePressEvent(QMouseEvent* event) {
    QListView::mousePressEvent(event);
    m_dragging = false;
    m_drop_row = -1;
    m_pressed_row = -1;
    m_selecting = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (event->button() == Qt::LeftButton && !m_selecting) {
        m_pressed_row = drop_row(event->position().toPoint());
        m_press_pos = event->position().toPoint();
    }
}

// While a row is held, moves are kept from the base class, which would otherwise extend the
// selection under the pointer. Once begun, a drag lasts until a release or a new press, even if
// the pointer returns to its start.
void LevelOverviewList::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed_row < 0 || !(event->buttons() & Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (!m_dragging && (pos - m_press_pos).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
    }
    if (m_dragging) {
        const int row = drop_row(pos);
        if (row != m_drop_row) {
            m_drop_row = row;
            viewport()->update();
        }
    }
}

void LevelOverviewList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    // Copied, then cleared before any signal goes out, so that a slot finds the list at rest.
    const int pressed = m_pressed_row;
    const bool dragged = m_dragging;
    m_pressed_row = -1;
    m_dragging = false;
    if (pressed < 0 || event->button() != Qt::LeftButton) {
        return;
    }
    const int released = drop_row(event->position().toPoint());
    m_drop_row = -1;
    viewport()->update();
    if (!dragged) {
        if (released == pressed) {
            // A drag from row 4 to row 1 emits level_dragged(5, 2). One that ends on its own row
            // or off the rows emits nothing, and does not count as a click either.
            emit level_chosen(pressed + 1);
        }
    } else if (released >= 0 && released != pressed) {
        emit level_dragged(pressed + 1, released + 1);
    }
}

void LevelOverviewList::contextMenuEvent(QContextMenuEvent* event) {
    auto* overview = qobject_cast<LevelOverview*>(parentWidget());
    if (!overview) {
        QListView::contextMenuEvent(event);
        return;
    }
    QMenu* menu = overview->context_menu(viewport()->mapFromGlobal(event->globalPos()));
    // popup returns at once, so the menu has to outlive this call; closing deletes it, or each
    // request would leave another child on the overview.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void LevelOverviewList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (!m_dragging || m_drop_row < 0) {
        return;
    }
    // Where the dragged level would go: the place of the level under the pointer.
    QPainter painter(viewport());
    painter.setPen(QPen(kDropColour, 2, Qt::DashLine));
    painter.drawRect(visualRect(model()->index(m_drop_row, 0)).adjusted(1, 1, -1, -1));
}

// ---- LevelOverview ----

LevelOverview::LevelOverview(const LevelSet& set, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_set(set), m_model(new LevelOverviewModel(set, this)),
      m_delegate(new ThumbnailDelegate(set, m_cache, this)), m_list(new LevelOverviewList(this)) {
    setWindowTitle(QLatin1String(kTitle));
    setObjectName(QStringLiteral("LevelOverview"));
    m_list->setObjectName(QStringLiteral("LevelOverviewList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    const int frame = 2 * m_list->frameWidth();
    const int scroll_bar = m_list->verticalScrollBar()->sizeHint().width();
    // The scroll bar's width is set aside even while it is hidden, so three pictures still fit
    // once it appears: 3 * (108 + 4) = 336 pixels before frame and bar.
    resize(kVisibleColumns * (item_size().width() + 2 * kSpacing) + frame + scroll_bar + 1, 429);
    connect(m_list, &LevelOverviewList::level_chosen, this, &LevelOverview::level_chosen);
    connect(m_list, &LevelOverviewList::level_dragged, this, &LevelOverview::level_dragged);
}

void LevelOverview::follow(int current_level, bool set_loaded) {
    // The count comes first, since the index below is valid only for rows the model already has.
    // Without a loaded set the count is 0 and no row is marked.
    const bool recounted = m_model->follow_count(set_loaded ? m_set.level_count() : 0);
    m_delegate->set_current_level(current_level);
    const QModelIndex shown = m_model->index(current_level - 1, 0);
    // Scrolls only for a new level or after a reset, so that an edit leaves the user's scroll
    // position alone.
    if ((recounted || current_level != m_current_level) && shown.isValid()) {
        m_list->setCurrentIndex(shown);
        m_list->scrollTo(shown);
    }
    m_current_level = current_level;
    m_list->viewport()->update();
}

// Edges are inclusive. With a screen from 0 to 1919 and a width of 341, a main frame from 0 to 999
// gives x = 1000; one from 900 to 1899 gives 900 - 341 = 559; one filling the screen gives 1919 -
// 341 + 1 = 1579. The max keeps the left edge on screen when the window is wider than the screen.
QPoint place_beside(const QRect& main_frame, int width, const QRect& available) {
    QPoint position = main_frame.topRight() + QPoint(1, 0);
    if (!available.isValid() || position.x() + width - 1 <= available.right()) {
        return position;
    }
    const int left_of_main = main_frame.left() - width;
    position.setX(left_of_main >= available.left()
                      ? left_of_main
                      : std::max(available.left(), available.right() - width + 1));
    return position;
}

QRect LevelOverview::level_rect(int number) const {
    return m_list->visualRect(m_model->index(number - 1, 0));
}

QList<int> LevelOverview::selected_levels() const {
    QList<int> numbers;
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes()) {
        numbers.push_back(index.row() + 1);
    }
    // The selection model lists indexes in no promised order.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QMenu* LevelOverview::context_menu(const QPoint& pos) {
    const QModelIndex under = m_list->indexAt(pos);
    // Must happen before selected_levels is read below, so that the save entry gets the level
    // under the pointer.
    if (under.isValid() && !m_list->selectionModel()->isSelected(under)) {
        m_list->selectionModel()->select(under, QItemSelectionModel::ClearAndSelect);
    }
    const int rows = m_model->rowCount();
    // The row plus 1 is that level's own number: over row 2 the insertion goes after level 3.
    const int after = under.isValid() ? under.row() + 1 : rows;
    auto* menu = new QMenu(this);
    QAction* insert = menu->addAction(QString::fromUtf8(kInsertFromFile));
    insert->setEnabled(rows > 0);
    connect(insert, &QAction::triggered, this,
            [this, after] { emit insert_levels_requested(after); });
    const QList<int> selected = selected_levels();
    QAction* save = menu->addAction(QString::fromUtf8(kSaveSelection));
    save->setEnabled(!selected.isEmpty());
    // The numbers are captured by value, so the action saves the selection as it was when the menu
    // was built.
    connect(save, &QAction::triggered, this,
            [this, selected] { emit save_levels_requested(selected); });
    return menu;
}

} // namespace nestwright
