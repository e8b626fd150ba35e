#include "small_widgets.h"

#include <QMouseEvent>

namespace nestwright {

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void ToolOption::nextCheckState() {
    if (m_before_choice) {
        m_before_choice();
    }
    QRadioButton::nextCheckState();
}

} // namespace nestwright

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace nestwright {

void WrappingButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text().simplified());
}

} // namespace nestwright
