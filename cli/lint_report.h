// The wording of the lint findings that `check --lint` prints.
#pragma once

#include "core/level_lint.h"
#include "core/level_set.h"

#include <string>

namespace nestwright::cli {

// One finding as the text after "FILE: level N: ", such as "no egg" or
// "chicken 2 at x 5, y 7 stands inside a wall at column 5, row 21". `level` is the level
// the finding was made on.
std::string lint_text(const LintFinding& finding, const Level& level);

} // namespace nestwright::cli
