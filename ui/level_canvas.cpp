#include "ui/level_canvas.h"

#include "drawing/level_drawing.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <utility>

namespace nestwright {

LevelCanvas::LevelCanvas(QWidget* parent) : QWidget(parent) {
    setFixedSize(kDrawingWidth + 2 * kBorder, kDrawingHeight + 2 * kBorder);
    setFocusPolicy(Qt::StrongFocus); // a click or Tab: the keyboard paints too
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // for the hover readout
    // As the image holds it: its format has no alpha.
    m_background = QColor::fromRgb(palette().color(QPalette::Window).rgb());
}

const QImage& LevelCanvas::image() const {
    if (m_image.isNull()) {
        m_image = QImage(kDrawingWidth, kDrawingHeight, kDrawingFormat);
        m_image.fill(m_background);
    }
    return m_image;
}

QImage& LevelCanvas::image() {
    return const_cast<QImage&>(std::as_const(*this).image());
}

void LevelCanvas::show_area(const QRect& area) {
    update(area.translated(kBorder, kBorder));
}

void LevelCanvas::set_grid_shown(bool shown) {
    if (shown != m_grid_shown) {
        m_grid_shown = shown;
        show_area(QRect(0, 0, kDrawingWidth, kDrawingHeight));
    }
}

void LevelCanvas::set_preview(const QRect& area) {
    if (area != m_preview) {
        // Both outlines' areas: the old one goes, the new one shows.
        show_area(m_preview | area);
        m_preview = area;
    }
}

void LevelCanvas::set_cursor(const QRect& area) {
    if (area != m_cursor) {
        show_area(m_cursor | area);
        m_cursor = area;
    }
}

void LevelCanvas::paint_grid_lines(QPainter& painter, const QRect& target) const {
    // Light and half transparent, so that it shows on the black of empty cells and on every
    // tile without hiding it. A line takes the first pixel column (or row) of the cell to its
    // right (or below it); the outer edges need none.
    painter.setPen(QColor(255, 255, 255, 96));
    painter.setClipRect(target);
    for (int x = kCellWidth; x < kDrawingWidth; x += kCellWidth) {
        painter.drawLine(kBorder + x, kBorder, kBorder + x, kBorder + kDrawingHeight - 1);
    }
    for (int y = kCellHeight; y < kDrawingHeight; y += kCellHeight) {
        painter.drawLine(kBorder, kBorder + y, kBorder + kDrawingWidth - 1, kBorder + y);
    }
}

void LevelCanvas::paint_preview(QPainter& painter, const QRect& target) const {
    // White dashes on black: seen on every tile and on the empty cells.
    painter.setClipRect(target);
    painter.setBrush(Qt::NoBrush);
    const QRect outline = m_preview.translated(kBorder, kBorder).adjusted(0, 0, -1, -1);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(outline);
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.drawRect(outline);
}

void LevelCanvas::paint_cursor(QPainter& painter, const QRect& target) const {
    // Black and white dots by turns along the cell's edge, seen on every tile: a dotted
    // outline, unlike the dashes of a rectangle being dragged.
    painter.setClipRect(target);
    painter.setBrush(Qt::NoBrush);
    const QRect outline = m_cursor.translated(kBorder, kBorder).adjusted(0, 0, -1, -1);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(outline);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(outline);
}

void LevelCanvas::paint_border(QPainter& painter) const {
    // The sunken border of a classic picture box, two lines deep, each line a pixel of the
    // window's scale: at a scale above 1 a line drawn with a pen would be one screen pixel
    // thin and leave the rest of the border unpainted, showing whatever was there before
    // (a frame that lay over the canvas). Filled boxes cover every pixel at any scale.
    const int right = width() - 1;
    const int bottom = height() - 1;
    const QPalette& colours = palette();
    const auto line = [&painter](int left, int top, int line_right, int line_bottom,
                                 const QColor& colour) {
        painter.fillRect(QRect(QPoint(left, top), QPoint(line_right, line_bottom)), colour);
    };
    // The outer line: dark above and to the left, light below and to the right.
    line(0, 0, right - 1, 0, colours.dark().color());
    line(0, 1, 0, bottom - 1, colours.dark().color());
    line(0, bottom, right, bottom, colours.light().color());
    line(right, 0, right, bottom - 1, colours.light().color());
    // The inner line: the shadow above and to the left, the midlight below and to the right.
    line(1, 1, right - 2, 1, colours.shadow().color());
    line(1, 2, 1, bottom - 2, colours.shadow().color());
    line(1, bottom - 1, right - 1, bottom - 1, colours.midlight().color());
    line(right - 1, 1, right - 1, bottom - 2, colours.midlight().color());
}

void LevelCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect drawing_area(kBorder, kBorder, kDrawingWidth, kDrawingHeight);
    // Refreshes, drags and ticks repaint only the drawing area: the border is drawn only
    // when a repaint reaches it, since drawing its lines clipped away costs more than a cell.
    if (!drawing_area.contains(event->rect())) {
        paint_border(painter);
    }
    const QRect target = event->rect() & drawing_area;
    if (!target.isEmpty()) {
        if (m_image.isNull()) {
            painter.fillRect(target, m_background);
        } else {
            painter.drawImage(target, m_image, target.translated(-kBorder, -kBorder));
        }
        if (m_grid_shown) {
            paint_grid_lines(painter, target);
        }
        if (!m_preview.isEmpty()) {
            paint_preview(painter, target);
        }
        if (!m_cursor.isEmpty()) {
            paint_cursor(painter, target);
        }
    }
}

namespace {
int drawing_pixel(qreal widget_coordinate) {
    return static_cast<int>(std::floor(widget_coordinate)) - LevelCanvas::kBorder;
}
} // namespace

void LevelCanvas::mousePressEvent(QMouseEvent* event) {
    m_press_modifiers = event->modifiers();
    emit pressed(event->button(), drawing_pixel(event->position().x()),
                 drawing_pixel(event->position().y()));
}

void LevelCanvas::mouseMoveEvent(QMouseEvent* event) {
    const int x = drawing_pixel(event->position().x());
    const int y = drawing_pixel(event->position().y());
    emit moved(event->buttons(), x, y);
    if (event->buttons() == Qt::NoButton) {
        emit hovered(x, y, event->globalPosition().toPoint());
    }
}

void LevelCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) {
        emit released();
    }
}

void LevelCanvas::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    set_cursor(QRect());
}

void LevelCanvas::wheelEvent(QWheelEvent* event) {
    // A notch is 15 degrees; a fine-grained wheel or a touchpad reports parts of one.
    constexpr int kNotch = 120;
    m_wheel_turned += event->angleDelta().y();
    const int notches = m_wheel_turned / kNotch;
    m_wheel_turned -= notches * kNotch;
    event->accept();
    if (notches != 0) {
        emit wheel_turned(notches);
    }
}

} // namespace nestwright
