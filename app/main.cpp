// The game's entry point: everything is in App::Application.
#include <iostream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    // The program path stays at the front of the list, because FindAssetsDir needs it below.
    std::vector<std::string> args(argv, argv + argc);
    App::ParseResult parsed = App::ParseOptions(args);
    // Checked before the help flag, so a faulty command line ends with code 2 even if help was
    // asked for as well.
    if (!parsed.error.empty()) {
        std::cerr << "solitaire: " << parsed.error << "\n" << App::UsageText();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << App::UsageText();
        return 0;
    }
    parsed.options.assetsDir = App::FindAssetsDir(parsed.options.assetsDir, args.front());
    App::Application app(parsed.options);
    return app.Run();
}
