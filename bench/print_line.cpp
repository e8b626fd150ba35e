// The baseline for a command of nestwright-cli as a whole process: a C++ program that prints
// one line and ends, linked as nestwright-cli is (the C++ library alone, inside it where
// the build puts it there).
#include <iostream>

int main() {
    std::cout << "one line\n";
    return 0;
}
