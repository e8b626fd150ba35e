#include "desktop/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace nestwright {

namespace {

void centre_now(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QSize outer = window.frameGeometry().size();
    const QRect area = screen->geometry();
    window.move(area.left() + area.width() / 2 - outer.width() / 2,
                area.top() + area.height() / 2 - outer.height() / 2);
}

bool has_frame(const QWidget& window) {
    return window.frameGeometry().size() != window.size();
}

// Watches a window that had no frame when it was centred, and centres it once more on the
// first event after the window manager has framed it (its outer size then differs from
// its client size), then ends. A window that never gets a frame is never moved again.
class CentreWhenFramed : public QObject {
  public:
    explicit CentreWhenFramed(QWidget& window) : QObject(&window), m_window(window) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Move || type == QEvent::Show || type == QEvent::Resize) &&
            has_frame(m_window)) {
            m_window.removeEventFilter(this);
            centre_now(m_window);
            deleteLater();
        }
        return false;
    }

  private:
    QWidget& m_window;
};

} // namespace

void centre_by_outer_size(QWidget& window) {
    centre_now(window);
    if (!has_frame(window)) {
        new CentreWhenFramed(window); // owned by the window
    }
}

} // namespace nestwright
