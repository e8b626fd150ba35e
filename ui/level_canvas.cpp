#include "level_canvas.h"

#include "level_drawing.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <qdrawutil.h>

namespace nestwright {

LevelCanvas::LevelCanvas(QWidget* parent)
    : QWidget(parent), m_image(kDrawingWidth, kDrawingHeight, kDrawingFormat) {
    setFixedSize(kDrawingWidth + 2 * kBorder, kDrawingHeight + 2 * kBorder);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // for the hover readout
    // The plain background shown until the first level is drawn.
    m_image.fill(palette().color(QPalette::Window));
}

void LevelCanvas::show_area(const QRect& area) {
    update(area.translated(kBorder, kBorder));
}

void LevelCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect drawing_area(kBorder, kBorder, kDrawingWidth, kDrawingHeight);
    // Refreshes, drags and ticks repaint only the drawing area: the border is drawn only
    // when a repaint reaches it, since drawing its lines clipped away costs more than a cell.
    if (!drawing_area.contains(event->rect())) {
        qDrawWinPanel(&painter, rect(), palette(), true);
    }
    const QRect target = event->rect() & drawing_area;
    if (!target.isEmpty()) {
        painter.drawImage(target, m_image, target.translated(-kBorder, -kBorder));
    }
}

namespace {
int drawing_pixel(qreal widget_coordinate) {
    return static_cast<int>(std::floor(widget_coordinate)) - LevelCanvas::kBorder;
}
} // namespace

void LevelCanvas::mousePressEvent(QMouseEvent* event) {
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

} // namespace nestwright
