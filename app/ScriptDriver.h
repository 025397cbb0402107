#pragma once
// App::ScriptDriver runs a script of commands against the live game, through the same input
// path a person uses, one command after another across frames (it is an Eng::Task). The
// commands and dump fields that belong to parts of the game are added by those parts through
// AddCommand and AddDumpField; a name nobody added fails like an unknown command.
//
// Exit: every command ran -> 0; the first command that could not run -> 2, with
// "script:LINE: why" on standard error. A command that throws, a line longer than kMaxLineBytes
// and a script that cannot be read all count as a command that could not run. Standard output
// carries only what commands print. Main thread only.
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "engine/Task.h"

namespace App {

class ScriptDriver {
public:
    using Args = std::vector<std::string>;
    // A command runs over as many frames as it needs; it sets `error` when it could not run.
    using Command = std::function<Eng::Task(const Args& args, std::string& error)>;
    using DumpField = std::function<nlohmann::json()>;
    // True while the game still has work in flight (cards moving, automatic moves, sequences).
    using BusyCheck = std::function<bool()>;

    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    ScriptDriver();

    // Reads the script from a file, or standard input for "-". False with a reason when the
    // file cannot be opened or is a directory.
    bool Open(const std::string& path, std::string& error);
    void SetInput(std::unique_ptr<std::istream> in);

    void AddCommand(const std::string& name, Command command);
    void AddDumpField(const std::string& name, DumpField field);
    void AddBusyCheck(BusyCheck check);
    bool HasCommand(const std::string& name) const { return commands_.count(name) != 0; }

    Eng::Task Run();
    bool Done() const { return done_; }
    // Ends the run with status 2 and "script:LINE: why" for the line being run (once).
    void Fail(const std::string& why);
    int ExitCode() const { return exitCode_; }

    // The dump object with every field.
    nlohmann::json Dump() const;
    bool Busy() const;

    // Splits a script line into words; "" for blank lines and comments.
    static Args Split(const std::string& line);

private:
    std::unique_ptr<std::istream> ownedIn_;
    std::istream* in_ = nullptr;
    std::map<std::string, Command> commands_;
    std::vector<std::pair<std::string, DumpField>> dumpFields_;
    std::vector<BusyCheck> busy_;
    int line_ = 0;
    bool done_ = false;
    int exitCode_ = 0;
};

}  // namespace App
