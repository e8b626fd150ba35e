/*
 * Words a lint finding as one line of English, choosing the sentence by the finding's kind. The
 * finding brings the chicken number, cell, count or code, while positions, start and elevator are
 * read from the level, so a level edited since the check would give the wrong coordinates.
 */
#include "cli/lint_report.h"

#include "core/tiles.h"

namespace nestwright::cli {

namespace {

std::string at(GridCell cell) {
    return "column " + std::to_string(cell.column) + ", row " + std::to_string(cell.row);
}

std::string counted(int count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

std::string chicken_text(int k, ChickenPos chicken) {
    return "chicken " + std::to_string(k) + " at x " + std::to_string(chicken.x) + ", y " +
           std::to_string(chicken.y);
}

} // namespace

std::string lint_text(const LintFinding& finding, const Level& level) {
    const std::string k = std::to_string(finding.chicken);
    // Chickens count from 1, so chicken 2 is chickens[1]. A number outside 1 to kChickens gives a
    // default position instead of a read outside the array, which lets this run for every kind,
    // before the switch.
    const ChickenPos chicken = finding.chicken >= 1 && finding.chicken <= kChickens
                                   ? level.chickens[static_cast<std::size_t>(finding.chicken - 1)]
                                   : ChickenPos{};
    const std::string e = std::to_string(level.elevator);
    switch (finding.kind) {
    case LintKind::no_egg:
        return "no egg";
    case LintKind::half_chicken:
        // An x of 0 counts as missing: x 5, y 0 reads "has x 5 but no y", and x 0, y 7 reads "has
        // y 7 but no x".
        return chicken.x != 0
                   ? "chicken " + k + " has x " + std::to_string(chicken.x) + " but no y"
                   : "chicken " + k + " has y " + std::to_string(chicken.y) + " but no x";
    case LintKind::chicken_off_grid:
        return chicken_text(finding.chicken, chicken) + " is outside the grid";
    case LintKind::chicken_in_wall:
        return chicken_text(finding.chicken, chicken) + " stands inside a wall at " +
               at(finding.cell);
    case LintKind::man_in_wall:
        return "the man at start " + std::to_string(level.start_x) + ", " +
               std::to_string(level.start_y) + " stands inside a wall at " + at(finding.cell);
    case LintKind::lift_through_wall:
        // The lift spans the elevator's column and the next one: elevator 5 reads "in columns 5
        // and 6".
        return "the lift of elevator " + e + " crosses " +
               counted(finding.count, "wall cell", "wall cells") + " in columns " + e + " and " +
               std::to_string(level.elevator + 1) + ", the first at " + at(finding.cell);
    case LintKind::undrawable_code:
        return counted(finding.count, "cell holds", "cells hold") + " " + codes_without_tile() +
               ", which the editor draws as an empty cell; the first, at " + at(finding.cell) +
               ", holds " + std::to_string(finding.code);
    }
    return {};
}

} // namespace nestwright::cli
