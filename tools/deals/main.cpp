/*
 * Passes the arguments after the program name to runCli and returns its result.
 */
#include "tools/deals/Cli.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Deals::runCli(args, std::cout, std::cerr);
}
