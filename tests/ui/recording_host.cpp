/*
 * Each host call is turned into a HostCall and passed to record, which appends it to calls and
 * then runs on_call. Only after that do the question, prompt and file dialog methods look at their
 * answer queues, so on_call can still supply the answer to the very call it is told about. Program
 * starts return start_result or are forwarded to another host, and the query methods at the end
 * filter calls without changing it.
 */
#include "tests/ui/recording_host.h"

#include "desktop/file_names.h"

#include <algorithm>

namespace nestwright::testing {

void RecordingHost::show_message(QWidget*, const QString& text, const QString& title,
                                 const QString& detail, DetailPlace place) {
    // The flag stays false when detail is empty, even if place is under_text.
    record({HostCall::Kind::message,
            text,
            title,
            detail,
            {},
            place == DetailPlace::under_text && !detail.isEmpty()});
}

bool RecordingHost::ask_yes_no(QWidget*, const QString& text, const QString& title) {
    record({HostCall::Kind::question, text, title, {}, {}});
    if (yes_no_answers.empty()) {
        return default_yes;
    }
    // Answers leave from the front: if the queue holds false and on_call appends true, this
    // question gets false and true waits for the next one.
    const bool answer = yes_no_answers.front();
    yes_no_answers.pop_front();
    return answer;
}

QString RecordingHost::prompt(QWidget*, const QString& text, const QString& title,
                              const QString& default_answer) {
    record({HostCall::Kind::prompt, text, title, default_answer, {}});
    if (prompt_answers.empty()) {
        return {};
    }
    QString answer = prompt_answers.front();
    prompt_answers.pop_front();
    return answer;
}

QString RecordingHost::choose_file(QWidget*, FileDialogKind kind, const QString& title,
                                   const QString& folder, const QString& filter) {
    record(
        {HostCall::Kind::file_dialog,
         folder,
         title,
         {},
         {filter, kind == FileDialogKind::open ? QStringLiteral("open") : QStringLiteral("save")}});
    if (file_answers.empty()) {
        return {};
    }
    QString answer = file_answers.front();
    file_answers.pop_front();
    return answer;
}

void RecordingHost::beep() {
    record({HostCall::Kind::beep, {}, {}, {}, {}});
}

StartResult RecordingHost::start_program(const std::filesystem::path& program,
                                         const QStringList& arguments,
                                         const std::filesystem::path& working_folder) {
    // Recorded before any forwarding, so the start is in calls even if the real one fails.
    record({HostCall::Kind::start,
            text_from_path(program),
            {},
            text_from_path(working_folder),
            arguments});
    if (start_through) {
        return start_through->start_program(program, arguments, working_folder);
    }
    return start_result;
}

// Shares start_program's record, so both count as Kind::start; with start_through set, the other
// host also gets a plain start, and the failure handler is never called.
StartResult RecordingHost::start_watched_program(const std::filesystem::path& program,
                                                 const QStringList& arguments,
                                                 const std::filesystem::path& working_folder,
                                                 EarlyFailureHandler) {
    return start_program(program, arguments, working_folder);
}

void RecordingHost::minimise(QWidget*) {
    record({HostCall::Kind::minimise, {}, {}, {}, {}});
}

void RecordingHost::restore(QWidget* window) {
    // The window is dereferenced here, so it must not be null.
    window->showNormal();
}

void RecordingHost::record(HostCall call) {
    calls.push_back(std::move(call));
    if (on_call) {
        // The reference points into calls, so a handler must not use it after clearing calls or
        // causing another recorded call.
        on_call(calls.back());
    }
}

// Returns copies, which stay valid after clear().
std::vector<HostCall> RecordingHost::of_kind(HostCall::Kind kind) const {
    std::vector<HostCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [kind](const HostCall& call) { return call.kind == kind; });
    return found;
}

int RecordingHost::count(HostCall::Kind kind) const {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [kind](const HostCall& call) { return call.kind == kind; }));
}

std::vector<HostCall::Kind> RecordingHost::kinds() const {
    std::vector<HostCall::Kind> found;
    for (const HostCall& call : calls) {
        found.push_back(call.kind);
    }
    return found;
}

} // namespace nestwright::testing
