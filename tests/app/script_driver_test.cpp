// The script driver on its own, with commands of the test's making: a command that throws ends
// the run with its line and status 2, whether it throws at once, after some frames or in a task
// of its own, and nothing after it runs.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "app/ScriptDriver.h"
#include "engine/Context.h"
#include "engine/Task.h"

namespace {

using App::ScriptDriver;
using Args = ScriptDriver::Args;

Eng::Task ThrowLater() {
    co_await Eng::NextFrame();
    throw std::runtime_error("deep trouble");
}

TEST(ScriptDriver, ACommandThatThrowsEndsTheRunWithItsLine) {
    struct Case {
        const char* what;
        ScriptDriver::Command command;
        std::string expected;
    } cases[] = {
        {"at once",
         [](const Args&, std::string&) -> Eng::Task {
             throw std::runtime_error("bad bytes");
             co_return;
         },
         "script:3: boom failed: bad bytes"},
        {"after a frame",
         [](const Args&, std::string&) -> Eng::Task {
             co_await Eng::NextFrame();
             throw std::out_of_range("no such thing");
         },
         "script:3: boom failed: no such thing"},
        {"in a task it awaits",
         [](const Args&, std::string&) -> Eng::Task { co_await ThrowLater(); },
         "script:3: boom failed: deep trouble"},
        {"with something that is no std::exception",
         [](const Args&, std::string&) -> Eng::Task {
             co_await Eng::NextFrame();
             throw 42;
         },
         "script:3: boom failed: unknown exception"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Eng::Context ctx;
        Eng::TaskRunner runner;
        ScriptDriver driver;
        int oks = 0;
        driver.AddCommand("ok", [&oks](const Args&, std::string&) -> Eng::Task {
            ++oks;
            co_await Eng::NextFrame();
        });
        driver.AddCommand("boom", c.command);
        driver.SetInput(std::make_unique<std::istringstream>("ok\n# then\nboom now\nok\n"));
        testing::internal::CaptureStderr();
        runner.Start(driver.Run());
        for (int i = 0; i < 30 && !driver.Done(); ++i) Eng::Single<Eng::TaskScheduler>().Frame(1.0f / 60);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(driver.ExitCode(), 2);
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_EQ(oks, 1) << "nothing after the failed command runs";
    }
}

}  // namespace
