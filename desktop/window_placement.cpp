#include "desktop/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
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

// The middle of `window`'s outer rectangle put on the middle of `around`.
void centre_within(QWidget& window, const QRect& around) {
    const QSize outer = window.frameGeometry().size();
    window.move(around.left() + around.width() / 2 - outer.width() / 2,
                around.top() + around.height() / 2 - outer.height() / 2);
}

class CentreOnOwner : public QObject {
  public:
    CentreOnOwner(QWidget& window, const QWidget* owner)
        : QObject(&window), m_window(window), m_owner(owner ? owner->window() : nullptr) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Shown, and whenever its size changes (a box lays itself out as it is shown); and
        // once more when the window manager has framed it, its outer size then known.
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Resize) {
            centre();
        } else if (type == QEvent::Move && !m_framed && has_frame(m_window)) {
            m_framed = true;
            centre();
        }
        return false;
    }

  private:
    void centre() {
        if (m_owner) {
            centre_within(m_window, m_owner->frameGeometry());
        } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            centre_within(m_window, screen->geometry());
        }
    }

    QWidget& m_window;
    QPointer<const QWidget> m_owner;
    bool m_framed = false;
};

} // namespace

void centre_on_owner_when_shown(QWidget& window, const QWidget* owner) {
    new CentreOnOwner(window, owner); // owned by the window
}

void centre_by_outer_size(QWidget& window) {
    centre_now(window);
    if (!has_frame(window)) {
        new CentreWhenFramed(window); // owned by the window
    }
}

} // namespace nestwright
