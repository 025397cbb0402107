#pragma once
// KzLog is the ad kit's logger. Levels are bit flags; every level is on until start-up copies the
// kit settings' switches with SetLevels. A line is the local time "yyyy-MM-dd HH:mm:ss ", the tag
// (for example "[Kz.Ads]"), a blank and the text; it goes to the engine's log.
// Safe to call from any thread (the kit's worker-thread completions log too).
#include <string>
#include <string_view>

namespace Kz {

class KzLog {
public:
    enum Level : int {
        Enable_Debug = 1,
        Enable_Info = 2,
        Enable_Warning = 4,
        Enable_Error = 8,
    };
    static constexpr int kAllLevels = Enable_Debug | Enable_Info | Enable_Warning | Enable_Error;
    // The tag of lines logged without one.
    static constexpr const char* kDefaultTag = "[Kz]";

    static void SetLevels(int flags);
    static int Levels();
    static bool IsEnabled(Level level);

    static void Debug(std::string_view tag, std::string_view text);
    static void Info(std::string_view tag, std::string_view text);
    static void Warning(std::string_view tag, std::string_view text);
    static void Error(std::string_view tag, std::string_view text);

    static void Debug(std::string_view text) { Debug(kDefaultTag, text); }
    static void Info(std::string_view text) { Info(kDefaultTag, text); }
    static void Warning(std::string_view text) { Warning(kDefaultTag, text); }
    static void Error(std::string_view text) { Error(kDefaultTag, text); }

    // The line as it is logged, with the current local time.
    static std::string FormatLine(std::string_view tag, std::string_view text);
};

}  // namespace Kz
