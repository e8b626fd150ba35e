// Start-up: the main window when the game folder is known, the first-run dialog when not.
#pragma once

#include <QObject>
#include <QPointer>

#include "game/form2.h"
#include <memory>

namespace nestwright {

class Form1;
class Host;

class Startup : public QObject {
    Q_OBJECT
  public:
    explicit Startup(Host& host);
    ~Startup() override;

    // Opens the main window, or the first-run dialog when the game folder is not known.
    void open_main_window();
    // Loads `file` (an absolute name) as a dropped file once the main window is up and the
    // event loop runs: now, or after the first-run dialog, when that is open.
    void load_when_shown(const QString& file);

    Form1* main_window() const { return m_form1.get(); }
    Form2* first_run_dialog() const { return m_form2; }

  private:
    void ask_for_game_folder(const QString& folder_text);
    void load_file_waiting();

    Host& m_host;
    std::unique_ptr<Form1> m_form1;
    QPointer<Form2> m_form2;
    QString m_file_to_load; // empty once loaded, or when none was given
};

} // namespace nestwright
