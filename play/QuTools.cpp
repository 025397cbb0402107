/*
 * Stateless helpers over the engine and the wall clock. Bad input or a failed read is logged or
 * turned into an empty optional or 0, so callers check the result. SetDragThresholdAndFrameRate is
 * the one that changes engine settings.
 */
#include "play/QuTools.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "services/WallClock.h"
#include "table/GameScore.h"

namespace Quen {

DateTime QuTools::Now() { return DateTime(std::chrono::milliseconds(Svc::Clock().NowMs())); }

std::string QuTools::TimeString(std::int32_t time) { return GameScore::FormatTime(time); }

std::optional<std::string> QuTools::LoadTextFile(std::string_view path) {
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    // Opening a folder as a stream can succeed on some platforms, so it is ruled out first. With
    // ec the check doesn't throw; if it fails, the open below reports the problem.
    if (std::filesystem::is_directory(path, ec)) {
        Eng::Log::Error("QuTools: cannot read " + std::string(path) + ": it is a folder");
        return std::nullopt;
    }
    std::ifstream in{std::string(path), std::ios::binary};
    if (!in) {
        Eng::Log::Error("QuTools: cannot read " + std::string(path) + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream buf;
    // An empty file sets the fail bit on buf, not on in, so it gives an empty string rather than
    // none.
    buf << in.rdbuf();
    if (in.bad()) {
        Eng::Log::Error("QuTools: reading " + std::string(path) + " failed");
        return std::nullopt;
    }
    std::string text = std::move(buf).str();
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

std::int32_t QuTools::MinAtIntList(std::span<const std::int32_t> list) {
    if (list.empty()) {
        Eng::Log::Error("QuTools: MinAtIntList of an empty list");
        return 0;
    }
    std::int32_t min = list.front();
    for (std::int32_t v : list)
        if (v < min) min = v;
    return min;
}

std::int32_t QuTools::DragThresholdForDpi(float dpi) {
    // Negated so that NaN gives 0 too, as zero and negative values do.
    if (!(dpi > 0)) return 0;
    // Rounding up keeps any known density at 1 or more: 160 gives 16, 161 gives 17.
    return static_cast<std::int32_t>(std::ceil(dpi / 10.0f));
}

void QuTools::SetDragThresholdAndFrameRate(std::int32_t frameRate) {
    auto& engine = Eng::Single<Eng::Engine>();
    engine.GetScreen().SetTargetFrameRate(frameRate);
    const float dpi = engine.GetScreen().Dpi();
    const std::int32_t threshold = DragThresholdForDpi(dpi);
    std::ostringstream line;
    line << "pi: " << dpi << " ,threshold : " << threshold;  // 160, not 160.000000
    Eng::Log::Info(line.str());
    engine.GetInput().SetDragThreshold(static_cast<float>(threshold));
}

}  // namespace Quen
