#pragma once
// The compact card notation of tests and benchmarks: rank (A, 2..10, J, Q, K) then suit letter
// (S H C D for suit numbers 1..4), with '?' for a face-down card: "KS? QH".
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "table/Card.h"

namespace CardNotation {

// The card id of a token, or -1 when it is not a card.
inline int CardId(const std::string& token) {
    std::string t = token;
    if (!t.empty() && t.back() == '?') t.pop_back();
    if (t.size() < 2) return -1;
    char suitCh = t.back();
    std::string r = t.substr(0, t.size() - 1);
    int rank = r == "A" ? 1 : r == "J" ? 11 : r == "Q" ? 12 : r == "K" ? 13 : std::atoi(r.c_str());
    int suit = suitCh == 'S' ? 1 : suitCh == 'H' ? 2 : suitCh == 'C' ? 3 : suitCh == 'D' ? 4 : 0;
    if (rank < 1 || rank > 13 || suit == 0) return -1;
    return (suit - 1) * 13 + rank - 1;
}

inline std::string CardName(const Quen::Card* c) {
    static const char* ranks[] = {"?", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    static const char suits[] = {'?', 'S', 'H', 'C', 'D'};
    std::string s = std::string(ranks[c->Rank]) + suits[c->Color];
    if (!c->isUp) s += '?';
    return s;
}

inline std::vector<std::string> Tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

}  // namespace CardNotation
