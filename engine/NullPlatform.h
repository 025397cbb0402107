#pragma once
// Eng::NullPlatform is a platform with no window, no sound and a manual clock, for logic tests
// and benchmarks. Textures get ids and the size from the PNG header (64 x 64 for other files);
// a missing file gives 0 and a log line. Text is measured approximately (0.55 em per
// character, 1.2 em high) and "rendered" into an id. Presented frames are kept for inspection.
// Main thread only, but for Log, which worker threads reach through the engine's log.
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Platform.h"

namespace Eng {

class NullPlatform : public Platform {
public:
    NullPlatform();
    explicit NullPlatform(ScreenMetrics m);

    // Test controls.
    void PushEvent(const PlatformEvent& ev) { pending_.push_back(ev); }
    void SetMetrics(const ScreenMetrics& m) { metrics_ = m; }
    const std::vector<DrawItem>& LastFrame() const { return lastFrame_; }
    int PresentCount() const { return presents_; }
    // A copy: lines may arrive from other threads through the engine's log.
    std::vector<std::string> LogLines() const;
    void SetEcho(bool on) { echo_ = on; }  // copy log lines to stderr
    int LiveTextures() const { return static_cast<int>(textures_.size()); }

    void PollEvents(std::vector<PlatformEvent>& out) override;
    ScreenMetrics Metrics() const override { return metrics_; }
    void SetFrameSize(int width, int height) override;
    void Present(const std::vector<DrawItem>& items, Color clear) override;
    bool SaveScreenshot(const std::string& pngPath) override;

    TextureId LoadTexture(const std::string& path) override;
    void TextureSize(TextureId id, int& w, int& h) const override;
    void FreeTexture(TextureId id) override;
    TextTexture RenderText(const TextStyle& style, const std::string& utf8) override;
    bool MeasureText(const TextStyle& style, const std::string& utf8, int& w, int& h) override;
    bool FontHasGlyphs(const TextStyle& style, const std::string& utf8) override;

    SoundId LoadSound(const std::string& wavPath) override;
    int PlaySound(SoundId id, float volume) override { return -1; }
    bool IsChannelPlaying(int channel) const override { return false; }
    bool PlayMusic(const std::string& path, bool loop, float volume) override { return false; }
    void StopMusic() override {}
    bool AudioAvailable() const override { return false; }

    double NowSeconds() const override { return clock_; }
    void SleepSeconds(double s) override { if (s > 0) clock_ += s; }
    // Returns at once when an event is queued or Wake() came; else the clock moves on by `s`.
    void WaitEvents(double s) override;
    void Wake() override { woken_ = true; }
    int WaitCount() const { return waits_; }
    void Log(const std::string& line) override;

private:
    ScreenMetrics metrics_;
    std::vector<PlatformEvent> pending_;
    std::vector<DrawItem> lastFrame_;
    int presents_ = 0;
    std::unordered_map<TextureId, std::pair<int, int>> textures_;
    TextureId nextTexture_ = 1;
    SoundId nextSound_ = 1;
    double clock_ = 0;
    bool woken_ = false;
    int waits_ = 0;
    bool echo_ = false;
    mutable std::mutex logMu_;  // its own lines and the log's meet here from any thread
    std::vector<std::string> logLines_;
};

}  // namespace Eng
