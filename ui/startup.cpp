#include "ui/startup.h"

#include "desktop/host.h"
#include "game/form2.h"
#include "ui/form1.h"

#include <QTimer>
#include <utility>

namespace nestwright {

namespace {
const QString kDefaultGameFolder = QStringLiteral("C:\\Hatchrun\\");
}

Startup::Startup(Host& host) : m_host(host) {}

Startup::~Startup() {
    delete m_form2;
}

void Startup::open_main_window() {
    // Each opening starts from the start-up state, as a freshly opened window does.
    auto form = std::make_unique<Form1>(m_host);
    switch (form->load_step()) {
    case Form1::LoadStep::shown:
        m_form1 = std::move(form);
        load_file_waiting();
        break;
    case Form1::LoadStep::no_game_folder_file:
        ask_for_game_folder(kDefaultGameFolder);
        break;
    case Form1::LoadStep::unusable_game_folder:
        ask_for_game_folder(form->folder_text_read());
        break;
    }
}

void Startup::load_when_shown(const QString& file) {
    m_file_to_load = file;
    load_file_waiting();
}

void Startup::load_file_waiting() {
    if (!m_form1 || m_file_to_load.isEmpty()) {
        return;
    }
    // From the event loop, as a drop comes: the window is shown and its boxes have a parent.
    QTimer::singleShot(0, m_form1.get(),
                       [form = m_form1.get(), file = std::exchange(m_file_to_load, QString())] {
                           form->load_dropped_file(file);
                       });
}

void Startup::ask_for_game_folder(const QString& folder_text) {
    // The dialog that called us may still be on the stack: let it close itself.
    if (m_form2) {
        m_form2->deleteLater();
    }
    m_form2 = new Form2(m_host, folder_text);
    m_form2->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_form2, &Form2::folderConfirmed, this, &Startup::open_main_window);
    m_form2->show();
}

} // namespace nestwright
