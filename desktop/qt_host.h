// The desktop side of the seam: Qt's message boxes, prompt, beep and process start.
#pragma once

#include "desktop/host.h"

namespace nestwright {

// Implements the Host interface with Qt, so code written against Host can show boxes, ask for
// files and start programs without naming this class. The only data member it adds is the watch
// time, which the constructor sets.
class QtHost final : public Host {
  public:
    // How long a started game is watched for an early failure.
    static constexpr int kDefaultWatchMilliseconds = 2000;
    // Explicit, so a bare int does not turn into a host by itself. The value is stored as given:
    // 500 means half a second, no argument means 2000, two seconds.
    explicit QtHost(int watch_milliseconds = kDefaultWatchMilliseconds)
        : m_watch_milliseconds(watch_milliseconds) {}

    void show_message(QWidget* parent, const QString& text, const QString& title,
                      const QString& detail, DetailPlace place) override;
    bool ask_yes_no(QWidget* parent, const QString& text, const QString& title) override;
    QString prompt(QWidget* parent, const QString& text, const QString& title,
                   const QString& default_answer) override;
    QString choose_file(QWidget* parent, FileDialogKind kind, const QString& title,
                        const QString& folder, const QString& filter) override;
    void beep() override;
    StartResult start_program(const std::filesystem::path& program, const QStringList& arguments,
                              const std::filesystem::path& working_folder) override;
    // Takes what start_program takes plus a handler, received by value, for a failure during the
    // watch time.
    StartResult start_watched_program(const std::filesystem::path& program,
                                      const QStringList& arguments,
                                      const std::filesystem::path& working_folder,
                                      EarlyFailureHandler on_early_failure) override;
    void minimise(QWidget* window) override;
    void restore(QWidget* window) override;

  private:
    // Kept per object, so two hosts can watch for different times.
    int m_watch_milliseconds;
};

} // namespace nestwright
