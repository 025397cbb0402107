#pragma once
// A fresh context with a headless engine and an assets folder of the test's own files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace content_test {

class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("sol-content-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        engine_ = &Eng::Single<Eng::Engine>();
        Eng::Single<Eng::Resources>().SetRoot(root_.string());
        Eng::Log::TakeCaptured();
    }
    ~ContentTest() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Writes an assets file (the path includes its extension).
    void Write(const std::string& path, const std::string& text) {
        auto file = root_ / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // Log lines written since the test began (or the last ClearLog) that contain `needle`.
    int LogCount(const std::string& needle) {
        for (auto& line : Eng::Log::TakeCaptured()) log_.push_back(std::move(line));
        int n = 0;
        for (const auto& line : log_)
            if (line.find(needle) != std::string::npos) ++n;
        return n;
    }
    void ClearLog() {
        Eng::Log::TakeCaptured();
        log_.clear();
    }

    Eng::Context ctx_;
    Eng::Engine* engine_ = nullptr;
    std::filesystem::path root_;
    std::vector<std::string> log_;
};

// A 1 x 1 PNG (the null platform reads the size from the header).
inline std::string TinyPng(int w = 1, int h = 1) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += std::string("\0\0\0\x0dIHDR", 8);
    auto be32 = [&](int v) {
        for (int s = 24; s >= 0; s -= 8) png += static_cast<char>((v >> s) & 0xff);
    };
    be32(w);
    be32(h);
    png += std::string("\x08\x06\0\0\0", 5);
    png += std::string(4, '\0');  // CRC (not checked by the null platform)
    return png;
}

}  // namespace content_test
