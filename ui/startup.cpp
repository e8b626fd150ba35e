#include "ui/startup.h"

#include "desktop/host.h"
#include "game/form2.h"
#include "ui/form1.h"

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
        break;
    case Form1::LoadStep::no_game_folder_file:
        ask_for_game_folder(kDefaultGameFolder);
        break;
    case Form1::LoadStep::unusable_game_folder:
        ask_for_game_folder(form->folder_text_read());
        break;
    }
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
