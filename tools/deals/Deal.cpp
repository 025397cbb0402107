/*
 * Converts a deal between its three forms: comma-separated text, deck order and the dealt table.
 * parseDeal accepts only a full permutation of the 52 ids, so layoutOf can index without checks of
 * its own; dealText writes the form parseDeal reads back.
 */
#include "tools/deals/Deal.h"

#include <charconv>

namespace Deals {

// Deals from the end of the array: row 0 puts ids[51] to ids[45] on piles 0 to 6, row 1 puts
// ids[44] to ids[39] on piles 1 to 6, and row 6 ends with ids[24] on pile 6.
Layout layoutOf(const DealIds& ids) {
    Layout out;
    int next = 51;
    for (int row = 0; row < 7; ++row)
        for (int p = row; p < 7; ++p) out.piles[p].push_back(ids[next--]);
    out.stock.assign(ids.begin(), ids.begin() + 24);
    return out;
}

std::optional<DealIds> parseDeal(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<DealIds> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    DealIds ids{};
    std::array<bool, 52> seen{};
    int count = 0;
    size_t pos = 0;
    while (true) {
        size_t comma = text.find(',', pos);
        // The last piece has no comma and runs to the end of the text. An empty piece, as after a
        // trailing comma, is refused below.
        std::string_view piece = text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t' || piece.back() == '\r' || piece.back() == '\n'))
            piece.remove_suffix(1);
        int value = -1;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size())
            return fail("card " + std::to_string(count + 1) + " is not a number: '" + std::string(piece) + "'");
        // Must precede the seen lookup, which uses value as an index.
        if (value < 0 || value > 51) return fail("card id out of range 0..51: " + std::to_string(value));
        if (seen[value]) return fail("card id given twice: " + std::to_string(value));
        if (count == 52) return fail("more than 52 card ids");
        seen[value] = true;
        ids[count++] = value;
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    if (count != 52) return fail("expected 52 card ids, got " + std::to_string(count));
    return ids;
}

std::string dealText(const DealIds& ids) {
    std::string s;
    for (int i = 0; i < 52; ++i) {
        if (i) s += ',';
        s += std::to_string(ids[i]);
    }
    return s;
}

std::string cardName(int card) {
    static const char* ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    static const char suits[] = {'S', 'H', 'C', 'D'};
    // Ranks count from 1 and suits from 0, hence the -1 on the rank only.
    return std::string(ranks[rankOf(card) - 1]) + suits[suitOf(card)];
}

}  // namespace Deals
