// Everything modal or external that the window asks of the desktop, behind one seam, so
// that tests can drive the real window and answer each box from a script.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <functional>

namespace nestwright {

struct StartResult {
    bool started = false;
    QString error; // the system's reason when not started
};

// How a started program ended, told when it ended with an error soon after its start.
struct EarlyEnd {
    int exit_code = 0;
    bool crashed = false;
};
using EarlyFailureHandler = std::function<void(const EarlyEnd&)>;

// Where a message box shows the detail it is given.
enum class DetailPlace {
    behind_button, // behind a details button, for the reason behind a message
    under_text,    // in the box, under its text, for what the box is there to tell
};

// What a file dialog is for: choosing a file to read or a name to write.
enum class FileDialogKind { open, save };

// Every box is given its title: the callers fill in their own default (the editor's is
// title_or_application in ui/form1.h), so a host shows the title as it is. A box opens
// centred on the window it belongs to: its parent's window, or, while that is not on the
// screen (a main window whose load step has not shown it), the window the user works in.
class Host {
  public:
    virtual ~Host() = default;

    // A modal box with an OK button and no icon, and the detail where `place` says.
    virtual void show_message(QWidget* parent, const QString& text, const QString& title,
                              const QString& detail = {},
                              DetailPlace place = DetailPlace::behind_button) = 0;
    // A modal Yes/No box with the question icon; true for Yes.
    virtual bool ask_yes_no(QWidget* parent, const QString& text, const QString& title) = 0;
    // A modal text prompt; an empty text on Cancel.
    virtual QString prompt(QWidget* parent, const QString& text, const QString& title,
                           const QString& default_answer) = 0;
    // A modal file dialog opened in `folder`, listing the files `filter` matches ("Level
    // files (*.txt)"); the path of the file chosen, or an empty text on Cancel. A host that
    // shows no dialogs answers as Cancel does.
    virtual QString choose_file(QWidget* parent, FileDialogKind kind, const QString& title,
                                const QString& folder, const QString& filter) {
        (void)parent, (void)kind, (void)title, (void)folder, (void)filter;
        return {};
    }
    virtual void beep() = 0;
    // Starts a program without waiting for it. The program and the working folder are the
    // system's own names (desktop/file_names.h): a folder whose name no text spells is
    // entered all the same, and a program in it is found there.
    virtual StartResult start_program(const std::filesystem::path& program,
                                      const QStringList& arguments,
                                      const std::filesystem::path& working_folder) = 0;
    // Starts a program as start_program does and watches it for a moment: when it ends with
    // an error (a crash or a non-zero exit code) within that moment, `on_early_failure` is
    // called from the event loop. A host that cannot watch a program just starts it.
    virtual StartResult start_watched_program(const std::filesystem::path& program,
                                              const QStringList& arguments,
                                              const std::filesystem::path& working_folder,
                                              EarlyFailureHandler on_early_failure) = 0;
    virtual void minimise(QWidget* window) = 0;
    // Brings a minimised window back.
    virtual void restore(QWidget* window) = 0;
};

} // namespace nestwright
