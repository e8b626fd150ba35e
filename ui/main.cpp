// Hatchrun Nestwright: the level editor for Hatchrun. It takes no arguments and reads no
// environment variables: hatchrun.txt is its one setting.
#include "ui/editor_program.h"

int main(int argc, char* argv[]) {
    return nestwright::run_editor(argc, argv);
}
