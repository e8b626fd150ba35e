// The level set commands: New File, Previous, Next, Insert New Level, Copy and Paste Level.
#include "ui/form1.h"

#include "core/numbers.h"
#include "desktop/host.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

namespace nestwright {

// At level 1 the number stays as it is, yet the level is still shown again.
void Form1::Command2_Click() {
    if (!set_loaded) {
        return;
    }
    if (current_level > 1) {
        --current_level;
    }
    show_current_level();
}

void Form1::Command4_Click() {
    if (!set_loaded) {
        return;
    }
    // Levels count from 1, so level_count() is itself the last valid number: with 8 levels, 7 goes
    // to 8 and 8 stays.
    if (current_level < m_set.level_count()) {
        ++current_level;
    }
    show_current_level();
}

void Form1::Command5_Click() {
    long long count = 0;
    // Asks again until the number is in range; an empty answer leaves before anything has changed.
    for (;;) {
        const QString answer =
            m_host.prompt(this, QStringLiteral("Create How many levels in File?"),
                          QStringLiteral("Create New Level File"), QStringLiteral("8"));
        if (answer.isEmpty()) {
            return;
        }
        count = whole_part(leading_value(answer.toStdString()));
        if (count >= 1 && count <= 100) {
            break;
        }
        message(QStringLiteral("Level Number Must be 1 to 100"), QStringLiteral("Error!"));
    }
    // Ends an open stroke first, so that its painting stays a step of its own.
    close_stroke();
    {
        // The set it replaces comes back with Ctrl+Z.
        StepScope step(*this);
        // Must come before new_level_set: the step takes the old levels out of m_set, which is
        // then filled anew.
        set_will_change();
        new_level_set(m_set, static_cast<std::int16_t>(count));
        current_level = 1;
        // Set before the refresh and fix_man, because the field handlers they can run return early
        // without a set.
        set_loaded = true;
        draw_it();
        fix_man();
        Timer1->start();
    }
    m_host.beep();
}

void Form1::Command6_Click() {
    copy_level(m_set, current_level, m_clipboard);
    if (copy_notice_shown) {
        m_host.beep();
    } else {
        message(QStringLiteral(
            "The present level has been copied to the Hatchrun Nestwright clipboard."));
    }
    copy_notice_shown = true;
    Command7->setEnabled(true);
}

void Form1::Command7_Click() {
    {
        // The step ends with this block, before the notice opens, so commands do not wait on the
        // box.
        StepScope step(*this);
        level_will_change(current_level);
        paste_level(m_set, current_level, m_clipboard);
        draw_it();
        fix_man();
    }
    if (paste_notice_shown) {
        QCoreApplication::processEvents();
        m_host.beep();
    } else {
        message(QStringLiteral(
            "The Hatchrun Nestwright clipboard has been pasted over the present level."));
    }
    paste_notice_shown = true;
}

void Form1::Command9_Click() {
    // On the last level, say 8 of 8, the question names 8 and 9, although 9 does not exist yet.
    const QString question = QStringLiteral("Really insert new level between levels") +
                             QString::fromStdString(spaced_number_text(current_level)) +
                             QStringLiteral(" and") +
                             QString::fromStdString(spaced_number_text(current_level + 1));
    if (!m_host.ask_yes_no(this, question, QStringLiteral("Confirm Insert Level"))) {
        return;
    }
    close_stroke();
    if (m_set.level_count() == kMaxLevelCount) {
        m_host.beep(); // the set holds as many levels as a level file can count
        return;
    }
    StepScope step(*this);
    level_will_be_inserted(current_level);
    // current_level is left alone, so the window stays on the level before the new one, which Next
    // then reaches.
    insert_level_after(m_set, current_level);
    draw_it();
}

} // namespace nestwright
