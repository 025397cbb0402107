#pragma once
// MoveRecord is one move of a stored solution in the deal notation: "T:from-index-to" moves the
// card at `index` of stack `from` (with everything above it) to stack `to`; "M:14" touches the
// stock. The deal library reads these; nothing here checks that the numbers name real stacks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quen {

class MoveRecord {
public:
    static constexpr int32_t MoveCard = 1;
    static constexpr int32_t DealCard = 2;

    int32_t type = 0;
    int32_t fromStackId = 0;
    int32_t fromStackIndex = 0;
    int32_t toStackId = 0;

    // None for empty text, a text without exactly one ':', or a number that does not parse.
    static std::optional<MoveRecord> Parse(std::string_view text);

    std::string ToString() const;

    bool operator==(const MoveRecord&) const = default;
};

}  // namespace Quen
