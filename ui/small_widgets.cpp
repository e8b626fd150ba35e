/*
 * Adjusts how some Qt controls take a click or paint themselves. Press tracking and focus stay
 * with the base classes. The paint code stores nothing.
 */
#include "ui/small_widgets.h"

#include <QMouseEvent>

namespace nestwright {

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The release comes to the widget that was pressed, wherever the pointer is by then: dragging
    // off the picture cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void ToolOption::nextCheckState() {
    // The button still has its old state here. setChecked() does not come this way, so it runs no
    // hook.
    if (m_before_choice) {
        m_before_choice();
    }
    QRadioButton::nextCheckState();
}

} // namespace nestwright

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <qdrawutil.h>

namespace nestwright {

void WrappingButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Without this the style would draw the unwrapped caption under the wrapped one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text().simplified());
}

void SolidButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool pressed = isDown() || isChecked();
    const QBrush face = palette().button();
    qDrawWinButton(&painter, rect(), palette(), pressed, &face);
    // The caption moves with the face when the button sinks.
    const QRect inside = rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
    const QRect caption = pressed ? inside.translated(1, 1) : inside;
    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), QPalette::ButtonText);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // An outline covers one pixel more than its width: on a button 80 wide, `inside` spans 2
        // to 77 and the dots 3 to 76.
        painter.drawRect(inside.adjusted(1, 1, -2, -2));
    }
}

} // namespace nestwright
