// A Host for tests: records every modal box, beep and program start, and answers them
// from a script instead of waiting for a person.
#pragma once

#include "desktop/host.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

namespace nestwright::testing {

struct HostCall {
    enum class Kind { message, question, prompt, file_dialog, beep, start, minimise };
    Kind kind;
    // message, question, prompt; the program for a start, as text to show; a file dialog's
    // folder
    QString text;
    QString title;
    QString detail;                 // message details; the working folder for a start
    QStringList arguments;          // a start's; a file dialog's filter and "open" or "save"
    bool detail_under_text = false; // a message's details in the box, not behind a button
};

class RecordingHost final : public Host {
  public:
    // Scripted answers, used in order. A question with no answer left is answered
    // `default_yes`; a prompt with none left is cancelled.
    std::deque<bool> yes_no_answers;
    std::deque<QString> prompt_answers;
    // The files a file dialog chooses, in order; a dialog with none left is cancelled.
    std::deque<QString> file_answers;
    bool default_yes = true;
    // What a program start reports.
    StartResult start_result{true, {}};
    // When set, program starts are recorded and then really made through this host.
    Host* start_through = nullptr;
    // Called after each call is recorded, while the window waits for its answer.
    std::function<void(const HostCall&)> on_call;

    std::vector<HostCall> calls;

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
    // Records a start as start_program does; the program is not watched.
    StartResult start_watched_program(const std::filesystem::path& program,
                                      const QStringList& arguments,
                                      const std::filesystem::path& working_folder,
                                      EarlyFailureHandler on_early_failure) override;
    void minimise(QWidget* window) override;
    // Not recorded; the window really comes back, so that its state stays true.
    void restore(QWidget* window) override;

    // The calls of one kind, in order.
    std::vector<HostCall> of_kind(HostCall::Kind kind) const;
    int count(HostCall::Kind kind) const;
    std::vector<HostCall> messages() const { return of_kind(HostCall::Kind::message); }
    int beeps() const { return count(HostCall::Kind::beep); }
    // The kinds of all calls so far, for checking their order.
    std::vector<HostCall::Kind> kinds() const;
    void clear() { calls.clear(); }

  private:
    void record(HostCall call);
};

} // namespace nestwright::testing
