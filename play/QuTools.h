#pragma once
// QuTools: small helpers shared by several parts of the game: the game's now, the clock text, a
// text-file reader, the minimum of an int list, the start-up frame rate and drag threshold, and a
// lookup of the component on a tagged scene object. Static; main thread only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/GameTypes.h"
#include "engine/Node.h"

namespace Quen {

class QuTools {
public:
    // Now by the kit's wall clock (simulated headless, moved by the script's `clock`), which the
    // daily calendar reads too: the date of a new game, of today's results, of a fallback.
    static DateTime Now();

    // Elapsed seconds as "mm:ss" (at least two digits each), from one hour on "hh:mm:ss".
    // 59 -> "00:59", 3600 -> "01:00:00", 360000 -> "100:00:00".
    static std::string TimeString(std::int32_t time);

    // The whole file as bytes (a leading UTF-8 byte-order mark removed). None for an empty path;
    // none and a logged error when the file cannot be read.
    static std::optional<std::string> LoadTextFile(std::string_view path);

    // The smallest element. The list must not be empty; an empty one is logged and gives 0.
    static std::int32_t MinAtIntList(std::span<const std::int32_t> list);

    // Sets the engine's target frame rate and the input's drag threshold: the screen density in
    // dots per inch divided by 10, rounded up (0 when the density is unknown).
    static void SetDragThresholdAndFrameRate(std::int32_t frameRate);
    static std::int32_t DragThresholdForDpi(float dpi);

    // The T on the live scene object tagged `tag`, or null when no object has the tag or it lacks
    // a T.
    template <class T>
    static T* GetComponentWithTag(std::string_view tag) {
        Eng::Node* node = Eng::Node::FindWithTag(tag);
        return node ? node->GetComponent<T>() : nullptr;
    }
};

}  // namespace Quen
