/*
 * Turns one move of deal notation into a MoveRecord and prints a record back in a readable form.
 * Parse cuts the text at ':' and, for a card move, the right half at '-', then hands each number
 * to ParseInt; a number that fails makes the whole result none.
 */
#include "data/MoveRecord.h"

#include <charconv>
#include <vector>

namespace Quen {

namespace {

// Empty pieces are kept, so n separators give n + 1 parts: "3--5" gives "3", "" and "5". The parts
// are views into `text` and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t pos = text.find(sep, start);
        if (pos == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Decimal integer with optional sign and surrounding blanks; false when anything else is there.
bool ParseInt(std::string_view s, int32_t& out) {
    s = Trim(s);
    // from_chars takes a leading '-' but not a '+'.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    // Comparing the end pointer rejects "12x"; a number beyond int32_t fails through res.ec.
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

}  // namespace

std::optional<MoveRecord> MoveRecord::Parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    auto parts = Split(text, ':');
    if (parts.size() != 2) return std::nullopt;

    MoveRecord rec;
    std::string_view kind = Trim(parts[0]);
    if (kind == "M") {
        rec.type = DealCard;
        if (!ParseInt(parts[1], rec.fromStackId)) return std::nullopt;
    } else if (kind == "T") {
        rec.type = MoveCard;
        // "T:3-5-7" gives stack 3, index 5, target stack 7.
        auto nums = Split(parts[1], '-');
        if (nums.size() == 3) {
            if (!ParseInt(nums[0], rec.fromStackId) || !ParseInt(nums[1], rec.fromStackIndex) ||
                !ParseInt(nums[2], rec.toStackId))
                return std::nullopt;
        }
    }
    return rec;
}

std::string MoveRecord::ToString() const {
    return "type : " + std::to_string(type) + " " + std::to_string(fromStackId) + "-" +
           std::to_string(fromStackIndex) + "-" + std::to_string(toStackId);
}

}  // namespace Quen
