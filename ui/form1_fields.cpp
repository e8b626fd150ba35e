// The object position fields: chickens, elevator, start position and the version.
#include "ui/form1.h"

#include "core/grid_geometry.h"
#include "core/numbers.h"
#include "desktop/host.h"

#include <QLineEdit>
#include <cmath>

namespace nestwright {

namespace {
std::string text_of(const QLineEdit* field) {
    return field->text().toStdString();
}
QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

void Form1::chicken_field_change(const ChickenField& chicken) {
    if (refreshing || !set_loaded) {
        return;
    }
    StepScope step(*this);
    level_will_change(current_level);
    const int limit = chicken.is_x ? kLargestChickenX : kLargestChickenY;
    long long value = whole_part(leading_value(text_of(chicken.field)));
    if (value < 1 || value > limit) {
        value = 0;
    }
    const auto stored = static_cast<std::uint8_t>(value);
    if (chicken.is_x) {
        set_chicken_x(m_set, current_level, chicken.chicken, stored);
    } else {
        set_chicken_y(m_set, current_level, chicken.chicken, stored);
    }
    draw_it();
}

void Form1::Text7_Change() {
    if (refreshing || !set_loaded) {
        return;
    }
    const std::string text = text_of(Text7);
    if (text.empty()) {
        return;
    }
    StepScope step(*this);
    level_will_change(current_level);
    const auto value = single_number(text);
    if (value && *value == std::floor(*value) && *value >= 0 && *value <= 19) {
        set_elevator(m_set, current_level, static_cast<std::uint8_t>(*value));
    } else {
        m_host.beep();
    }
    draw_it();
}

void Form1::manx_Change() {
    start_field_change(manx, kLargestStartX, true);
}

void Form1::many_Change() {
    start_field_change(many, kLargestStartY, false);
}

void Form1::start_field_change(QLineEdit* field, int limit, bool is_x) {
    // The fields are disabled until a set is shown; a program-made change before that has
    // no level to go to.
    if (!set_loaded) {
        return;
    }
    // A value that showing a level corrects on its own is not a change of the user's.
    StepScope step(*this, !m_showing_level);
    long long value = whole_part(leading_value(text_of(field)));
    if (value < 0 || value > limit) {
        value = 0;
    }
    // Setting the field's own text runs this handler once more, at once, for the new text.
    field->setText(value == 0 ? QString() : qtext(number_text(value)));
    // Said after that run, whose refresh pauses: a handler run there may have made a step of
    // its own, and what is stored here then belongs to the step after it.
    if (!m_showing_level) {
        level_will_change(current_level);
    }
    const auto stored = static_cast<std::int16_t>(value);
    if (is_x) {
        set_start_x(m_set, current_level, stored);
    } else {
        set_start_y(m_set, current_level, stored);
    }
    draw_it();
}

void Form1::fix_man() {
    const bool was_showing = m_showing_level;
    m_showing_level = true;
    manx->setText(qtext(number_text(static_cast<int>(m_set.level(current_level).start_x))));
    many->setText(qtext(number_text(static_cast<int>(m_set.level(current_level).start_y))));
    m_showing_level = was_showing;
}

void Form1::Text2_GotFocus() {
    if (!version_notice_shown) {
        message(QStringLiteral("Set this box to the current version of Hatchrun.\r\n"
                               "This version of level Nestwright definitely works up "
                               "to V1.02"),
                QStringLiteral("Important:"));
    }
    version_notice_shown = true;
}

void Form1::Text2_LostFocus() {
    std::string text = text_of(Text2);
    if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) {
        text.erase(0, 1);
    }
    double version = leading_value(text);
    if (!(version >= 1 && version <= 9.99)) {
        message(QStringLiteral("Version must be between 1.00 and 9.99"));
        version = 1.01;
    }
    StepScope step(*this);
    version_will_change();
    set_version_x100(m_set, static_cast<float>(100 * version));
    Text2->setText(QStringLiteral("V") + qtext(spaced_number_text(version)));
    m_version_text = Text2->text();
}

} // namespace nestwright
