// The signals that ask a program to stop (SIGTERM from `kill` or a shutdown, SIGINT from
// Ctrl+C in the terminal it was started from, SIGHUP when that terminal goes), handed to the
// event loop as a Qt signal. Left to themselves they end the program at once, skipping its
// closing step; a signal handler may do next to nothing, but a slot may close a window.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace nestwright {

class StopSignals final : public QObject {
    Q_OBJECT
  public:
    // From now on the three signals no longer end the program by themselves: each one that
    // arrives emits stop_asked() once control is back in the event loop. A signal the
    // program was started with ignored (nohup) stays ignored. One object at a time; on
    // Windows, which has no such signals, the object does nothing.
    explicit StopSignals(QObject* parent = nullptr);
    // The signals end the program by themselves again.
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  signals:
    void stop_asked();

  private:
    void take_arrived_signals();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace nestwright
