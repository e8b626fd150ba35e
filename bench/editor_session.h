// The real editor window, started the way the program starts it but with a Host that
// answers every box without showing it, so that benchmarks can drive it unattended.
#pragma once

#include "desktop/host.h"
#include "ui/form1.h"
#include "ui/startup.h"

#include <QString>
#include <filesystem>
#include <memory>

namespace nestwright::bench {

class SilentHost final : public Host {
  public:
    void show_message(QWidget*, const QString&, const QString&, const QString&,
                      DetailPlace) override {}
    bool ask_yes_no(QWidget*, const QString&, const QString&) override { return true; }
    QString prompt(QWidget*, const QString&, const QString&,
                   const QString& default_answer) override {
        return default_answer;
    }
    void beep() override {}
    StartResult start_program(const std::filesystem::path&, const QStringList&,
                              const std::filesystem::path&) override {
        return {true, {}};
    }
    StartResult start_watched_program(const std::filesystem::path&, const QStringList&,
                                      const std::filesystem::path&, EarlyFailureHandler) override {
        return {true, {}};
    }
    void minimise(QWidget*) override {}
    void restore(QWidget* window) override { window->showNormal(); }
};

// Writes hatchrun.txt naming `game_folder` into `start_folder`.
void write_game_folder_file(const std::filesystem::path& start_folder,
                            const std::filesystem::path& game_folder);

// Starts the editor from `start_folder` (which must hold hatchrun.txt); the working folder
// is then the game folder, as in the program.
class EditorSession {
  public:
    explicit EditorSession(const std::filesystem::path& start_folder);
    ~EditorSession();

    Form1& form() { return *m_startup.main_window(); }
    // Selects `name` in the file list and presses Load File. False when it is not listed or
    // was not loaded.
    bool load(const QString& name);

  private:
    SilentHost m_host;
    Startup m_startup;
};

} // namespace nestwright::bench
