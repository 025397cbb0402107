#pragma once
// App::Application is the composition root: it makes the desktop platform, has the game built on
// it (app/GameBuilder.h), runs the frame loop (real time in a window, a fixed 1/60 s per frame
// headless) and, with a script, the script driver. Run() returns the process exit status.
#include <memory>
#include <string>

#include "app/GameBuilder.h"
#include "app/MainScene.h"
#include "app/Options.h"
#include "app/ScriptDriver.h"
#include "engine/Context.h"
#include "engine/Task.h"

namespace Eng { class Engine; }

namespace App {

class Application {
public:
    explicit Application(Options options);
    ~Application();

    int Run();

    ScriptDriver& Driver() { return driver_; }
    MainScene& Scene() { return game_.scene; }

private:
    bool Start(std::string& error);
    void AddCoreCommands();
    void HandleDesktopKeys();
    void CheckScriptTask();
    void Shutdown();

    Options options_;
    Game game_;
    Eng::Engine* engine_ = nullptr;
    ScriptDriver driver_;
    std::unique_ptr<Eng::TaskRunner> runner_;
    bool scripted_ = false;
    Eng::TaskId scriptTask_ = 0;
};

// The assets folder: the option when given, else "assets" beside the executable.
std::string FindAssetsDir(const std::string& option, const std::string& argv0);

}  // namespace App
