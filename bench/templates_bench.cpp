// Carries one file into a folder as a menu made from a user template does, for
// bench/templates.sh.
//   templates_bench carry FILE FOLDER   prints the time taken as carry_ms=value
#include "editor/UserTemplates.h"

#include <chrono>
#include <iostream>
#include <string>

using namespace tamber;

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "carry") {
        std::cerr << "usage: templates_bench carry FILE FOLDER\n";
        return 2;
    }
    DiscMenu menu;
    menu.background = MenuBackground::video(argv[2], 0, 15);
    const auto start = std::chrono::steady_clock::now();
    try {
        UserTemplates::carry(menu, argv[3]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::cout << "carry_ms=" << ms << "\n";
    return 0;
}
