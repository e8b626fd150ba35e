/*
 * Starts the real editor window from a prepared folder and loads level files through its own list
 * and button, so benchmarks run the handlers a user's click would.
 */
#include "bench/editor_session.h"

#include "bench/sample_levels.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <stdexcept>

namespace nestwright::bench {

void write_game_folder_file(const std::filesystem::path& start_folder,
                            const std::filesystem::path& game_folder) {
    write_file_bytes(start_folder / "hatchrun.txt", game_folder.string() + "\r\n");
}

EditorSession::EditorSession(const std::filesystem::path& start_folder) : m_startup(m_host) {
    // The working folder is process-wide, so entering this one affects every relative path used
    // afterwards.
    if (!QDir::setCurrent(QString::fromStdString(start_folder.string()))) {
        throw std::runtime_error("cannot enter " + start_folder.string());
    }
    m_startup.open_main_window();
    // form() dereferences this pointer unchecked, so construction must fail when there is no main
    // window.
    if (!m_startup.main_window()) {
        throw std::runtime_error("the editor did not open its main window");
    }
}

EditorSession::~EditorSession() = default;

bool EditorSession::load(const QString& name) {
    const auto items = form().List1->findItems(name, Qt::MatchExactly);
    if (items.isEmpty()) {
        return false;
    }
    // The selection must come before the click, which carries no file name itself.
    form().List1->setCurrentItem(items.front());
    form().Command1->click();
    return form().set_loaded;
}

} // namespace nestwright::bench
