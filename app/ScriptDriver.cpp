#include "app/ScriptDriver.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace App {

bool ParseIntArg(const std::string& s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloatArg(const std::string& s, float& out) {
    if (s.empty()) return false;
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

ScriptDriver::ScriptDriver() = default;

bool ScriptDriver::Open(const std::string& path, std::string& error) {
    if (path == "-") {
        in_ = &std::cin;
        return true;
    }
    auto f = std::make_unique<std::ifstream>(path);
    if (!*f) {
        error = "cannot open script " + path;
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
    if (first == std::string::npos || s[first] == '#') return words;
    std::istringstream ss(s);
    std::string w;
    while (ss >> w) words.push_back(w);
    return words;
}

Eng::Task ScriptDriver::Run() {
    int lineNo = 0;
    std::string line;
    while (in_ && std::getline(*in_, line)) {
        ++lineNo;
        Args words = Split(line);
        if (words.empty()) continue;
        std::string name = words.front();
        Args args(words.begin() + 1, words.end());
        std::string error;
        auto it = commands_.find(name);
        if (it == commands_.end()) {
            error = "unknown command '" + name + "'";
        } else {
            co_await it->second(args, error);
        }
        if (!error.empty()) {
            std::cerr << "script:" << lineNo << ": " << error << std::endl;
            exitCode_ = 2;
            done_ = true;
            co_return;
        }
    }
    done_ = true;
}

}  // namespace App
