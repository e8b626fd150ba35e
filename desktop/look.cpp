#include "desktop/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>

namespace nestwright {

namespace {

// Liberation Sans and Arial share the narrow metrics of the Windows font; DejaVu Sans, the
// usual Linux default, is wide enough to clip the captions.
QStringList preferred_families() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
            QStringLiteral("Arial"), QStringLiteral("Helvetica")};
}

// The first preferred family that is installed, alone, or else the whole list. Qt would pick
// the same family from the list, but a list headed by a family that is not installed costs
// the font system a search for substitutes at start-up (docs/performance.md).
QStringList installed_preferred_family() {
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : preferred_families()) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            return {family};
        }
    }
    return preferred_families();
}

// A font with every property set, to the plain value where none is given: a default font
// would be a copy of the application's font of the moment, bold or italic as a theme made it.
QFont plain_font() {
    QFont font{QStringList{}};
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

} // namespace

QFont sans_serif_font(qreal points) {
    static const QStringList families = installed_preferred_family();
    QFont font = plain_font();
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    // Drawn as the Windows controls draw their captions: hinted to the pixel grid and without
    // kerning. Leaving plain Latin text unshaped also spares the first paint a sixth of its
    // work; text in a script that needs shaping is still shaped.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

namespace {

// Fusion with the frames drawn as captioned etched rectangles, the classic look of a frame:
// the top line runs behind the caption, at half its height, with a gap for the text.
// Fusion draws a frame from a picture that it reads through Qt's image readers, and the
// first frame painted then loads every image format plugin and starts a pool of threads
// to scale it, much of the editor's start-up (docs/performance.md). These frames are lines
// and text only.
class EditorStyle : public QProxyStyle {
  public:
    EditorStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameGroupBox) {
            qDrawShadeRect(painter, option->rect, option->palette, /*sunken=*/true,
                           /*lineWidth=*/1, /*midLineWidth=*/0);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !frame) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
        painter->save();
        painter->setClipRegion(QRegion(frame->rect) - caption);
        QStyleOptionFrame lines;
        lines.QStyleOption::operator=(*frame);
        lines.rect = subControlRect(control, option, SC_GroupBoxFrame, widget);
        drawPrimitive(PE_FrameGroupBox, &lines, painter, widget);
        painter->restore();
        drawItemText(painter, caption, Qt::AlignCenter | Qt::TextHideMnemonic, frame->palette,
                     frame->state & State_Enabled, frame->text, QPalette::WindowText);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !frame) {
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
        const int caption_height = frame->text.isEmpty() ? 0 : frame->fontMetrics.height();
        switch (part) {
        case SC_GroupBoxLabel: {
            if (frame->text.isEmpty()) {
                return {};
            }
            // The gap: the text with a little room on either side, clear of the left line.
            const int width =
                frame->fontMetrics.horizontalAdvance(frame->text) + 2 * kCaptionPadding;
            return {kCaptionGapLeft, 0, std::min(width, frame->rect.width() - kCaptionGapLeft),
                    caption_height};
        }
        case SC_GroupBoxFrame:
            return frame->rect.adjusted(0, caption_height / 2, 0, 0);
        case SC_GroupBoxContents:
            return frame->rect.adjusted(kContentsMargin, caption_height, -kContentsMargin,
                                        -kContentsMargin);
        default:
            return {};
        }
    }

  private:
    static constexpr int kCaptionGapLeft = 5; // where the top line breaks off for the caption
    static constexpr int kCaptionPadding = 2; // pixels of room on either side of the text
    static constexpr int kContentsMargin = 2;
};

} // namespace

QFont editor_font() {
    return sans_serif_font(8);
}

void keep_editor_font(QWidget& window) {
    window.setFont(editor_font());
}

void apply_editor_look() {
    QApplication::setStyle(new EditorStyle); // the application takes ownership
    QApplication::setFont(editor_font());
}

} // namespace nestwright
