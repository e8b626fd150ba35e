// The desktop side of the seam: Qt's message boxes, prompt, beep and process start.
#pragma once

#include "host.h"

namespace nestwright {

class QtHost final : public Host {
  public:
    void show_message(QWidget* parent, const QString& text, const QString& title,
                      const QString& detail) override;
    bool ask_yes_no(QWidget* parent, const QString& text, const QString& title) override;
    QString prompt(QWidget* parent, const QString& text, const QString& title,
                   const QString& default_answer) override;
    void beep() override;
    StartResult start_program(const QString& program, const QStringList& arguments,
                              const QString& working_folder) override;
    void minimise(QWidget* window) override;
};

} // namespace nestwright
