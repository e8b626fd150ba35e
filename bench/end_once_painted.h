// Ends a start-up program the moment its window has been painted for the first time: what a
// user waits for when starting a program is the window up, not the tearing down of the
// program when it ends. So all three start-up programs end the same way, at the same point:
// after the paint pass that painted their window, and its flush, with nothing torn down.
// (A timer of 0 ms set before the event loop runs would end a program whose window is shown
// in that loop before anything of it is painted.)
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace nestwright::bench {

class EndOncePainted final : public QObject {
  public:
    // Watches `window`, which owns the watcher. `last` runs just before the program ends.
    explicit EndOncePainted(QWidget& window, std::function<void()> last = {})
        : QObject(&window), m_last(std::move(last)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::instance(), [last = m_last] {
                if (last) {
                    last();
                }
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }

  private:
    std::function<void()> m_last;
};

} // namespace nestwright::bench
