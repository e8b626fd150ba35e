// Hatchrun Nestwright: the level editor for Hatchrun. Its command line is an optional level
// file to load and --help and --version (ui/editor_arguments.h); it reads no environment
// variables: hatchrun.txt is its one setting.
#include "ui/editor_program.h"

int main(int argc, char* argv[]) {
    return nestwright::run_editor(argc, argv);
}
