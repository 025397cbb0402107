/*
 * Runs a script line by line as a coroutine that can spread over many frames. Open or SetInput
 * chooses the input, other parts register commands, dump fields and busy checks, and Run then
 * reads, splits and looks up each line and awaits its command before reading the next. Failures
 * during the run go through Fail, which sets the exit code, and Run stops there. The input must be
 * set before Run starts: without one the loop is skipped and the run ends as done with status 0.
 */
#include "app/ScriptDriver.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace App {

namespace {

enum class LineRead { Line, End, TooLong, Error };

// The next line without its end. Reads at most kMaxLineBytes of it, so a huge line costs no more.
LineRead ReadLine(std::istream& in, std::string& line) {
    line.clear();
    char c = 0;
    while (in.get(c)) {
        if (c == '\n') return LineRead::Line;
        // Tested before the push, so a line of exactly 65536 bytes still passes and the next byte
        // makes it too long.
        if (line.size() == ScriptDriver::kMaxLineBytes) return LineRead::TooLong;
        line.push_back(c);
    }
    if (in.bad()) return LineRead::Error;
    // A last line without a newline still counts as a line, while a file that ends in a newline
    // does not yield an extra blank one.
    return line.empty() ? LineRead::End : LineRead::Line;
}

}  // namespace

ScriptDriver::ScriptDriver() = default;

bool ScriptDriver::Open(const std::string& path, std::string& error) {
    if (path == "-") {
        in_ = &std::cin;
        return true;
    }
    std::error_code ec;
    // Checked first because on some platforms a file stream opens a directory and fails only when
    // read. With the error code a missing path gives false instead of throwing, and the open below
    // reports it.
    if (std::filesystem::is_directory(path, ec)) {
        error = "script " + path + " is a directory";
        return false;
    }
    // Cleared so that the message cannot carry the reason of some earlier failure.
    errno = 0;
    auto f = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*f) {
        error = "cannot open script " + path + (errno ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    SetInput(std::move(f));
    return true;
}

void ScriptDriver::SetInput(std::unique_ptr<std::istream> in) {
    ownedIn_ = std::move(in);
    in_ = ownedIn_.get();
}

void ScriptDriver::AddCommand(const std::string& name, Command command) {
    commands_[name] = std::move(command);
}

void ScriptDriver::AddDumpField(const std::string& name, DumpField field) {
    // A name registered again replaces the earlier field in its place, as AddCommand does for
    // commands.
    for (auto& [n, f] : dumpFields_) {
        if (n == name) {
            f = std::move(field);
            return;
        }
    }
    dumpFields_.emplace_back(name, std::move(field));
}

void ScriptDriver::AddBusyCheck(BusyCheck check) { busy_.push_back(std::move(check)); }

bool ScriptDriver::Busy() const {
    for (const auto& b : busy_)
        if (b()) return true;
    return false;
}

nlohmann::json ScriptDriver::Dump() const {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, field] : dumpFields_) j[name] = field();
    return j;
}

ScriptDriver::Args ScriptDriver::Split(const std::string& line) {
    Args words;
    std::string s = line;
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    size_t first = s.find_first_not_of(" \t");
    // A '#' starts a comment only as the first character after blanks; later in the line it is
    // part of a word.
    if (first == std::string::npos || s[first] == '#') return words;
    std::istringstream ss(s);
    std::string w;
    while (ss >> w) words.push_back(w);
    return words;
}

void ScriptDriver::Fail(const std::string& why) {
    // The first reason stands: later calls neither print nor change the exit code.
    if (done_) return;
    std::cerr << "script:" << line_ << ": " << why << std::endl;
    exitCode_ = 2;
    done_ = true;
}

Eng::Task ScriptDriver::Run() {
    std::string line;
    while (in_) {
        const LineRead read = ReadLine(*in_, line);
        if (read == LineRead::End) break;
        // Counted before any check can fail, so the message names the offending line. Blank and
        // comment lines count too.
        ++line_;
        if (read == LineRead::Error) {
            Fail("cannot read the script");
            co_return;
        }
        if (read == LineRead::TooLong) {
            Fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
            co_return;
        }
        Args words = Split(line);
        if (words.empty()) continue;
        std::string name = words.front();
        // Commands take `args` and `error` by reference and may suspend; both live in Run's own
        // frame, which outlasts the await.
        Args args(words.begin() + 1, words.end());
        std::string error;
        auto it = commands_.find(name);
        if (it == commands_.end()) {
            error = "unknown command '" + name + "'";
        } else {
            // An exception ends up in `error` like any other failure, replacing what the command
            // had put there.
            try {
                co_await it->second(args, error);
            } catch (const std::exception& e) {
                error = name + " failed: " + e.what();
            } catch (...) {
                error = name + " failed: unknown exception";
            }
        }
        if (!error.empty()) {
            Fail(error);
            co_return;
        }
    }
    done_ = true;
}

}  // namespace App
