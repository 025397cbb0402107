// level-builder: builds the deal library "level.bytes" from the solved-deal source files.
//   level-builder --in1 klondlike_1.txt --in3 klondlike_3.txt --out <assets>/level.bytes
// Either input may be left out (its table stays empty, with a warning). Exit 0 on success, 1 on a
// bad source file or a database error, 2 on bad arguments.
#include <cstring>
#include <iostream>
#include <string>

#include "data/LevelHelper.h"
#include "engine/Log.h"

namespace {

int Usage(const std::string& why) {
    std::cerr << "level-builder: " << why << "\n"
              << "usage: level-builder [--in1 klondlike_1.txt] [--in3 klondlike_3.txt] --out <folder>/level.bytes\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string in1, in3, out;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string* target = arg == "--in1" ? &in1 : arg == "--in3" ? &in3 : arg == "--out" ? &out : nullptr;
        if (!target) return Usage("unknown argument " + arg);
        if (i + 1 >= argc) return Usage(arg + " needs a value");
        *target = argv[++i];
    }
    if (out.empty()) return Usage("--out is required");
    if (in1.empty() && in3.empty()) return Usage("give at least one of --in1 and --in3");
    if (in1.empty()) Eng::Log::Warning("no draw-1 source: table Level_1 stays empty");
    if (in3.empty()) Eng::Log::Warning("no draw-3 source: table Level_3 stays empty");

    std::string error;
    if (!Quen::LevelHelper::Build(in1, in3, out, error)) {
        std::cerr << "level-builder: error: " << error << "\n";
        return 1;
    }
    return 0;
}
