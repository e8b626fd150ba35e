// The first-run dialog: asks where the game is installed and writes hatchrun.txt.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace nestwright {

class Host;

class Form2 : public QWidget {
    Q_OBJECT
  public:
    Form2(Host& host, const QString& folder_text);

    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;

  signals:
    // hatchrun.txt now holds the folder; the main window may open.
    void folderConfirmed();

  private:
    void build_layout();
    void centre_on_screen();
    void Command1_Click();

    Host& m_host;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
};

} // namespace nestwright
