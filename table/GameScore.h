#pragma once
// GameScore is the running score record of the game in progress: points, steps and seconds
// played. Points of a move come from the rule set (AddPointsToScore); this class adds them, takes
// them back on undo (never below 0), charges the undo cost and adds the win bonus. One instance for
// the life of the table (ShareData::Get().gameScore). Main thread only.
//
// The values may come back from a saved game with any number in them, so every change holds at the
// limits of its type instead of overflowing.
#include <cstdint>
#include <string>
#include <vector>

namespace Quen {

class Card;
class Stack;

class GameScore {
public:
    int32_t score = 0;
    int32_t step = 0;
    int64_t time = 0;  // seconds

    void Init(int32_t s, int32_t st, int64_t t) { score = s; step = st; time = t; }
    void Reset() { Init(0, 0, 0); }
    int32_t GetScore() const { return score; }
    int32_t GetStep() const { return step; }
    int64_t GetTime() const { return time; }
    void AddStep();
    void AddTime(int64_t value);
    std::string TimeString() const;
    // Seconds as "mm:ss" (at least two digits each), from one hour on "hh:mm:ss".
    static std::string FormatTime(int32_t seconds);

    // Scores a move before it is carried out; no lower bound.
    void Move(Card* card, Stack* stack);
    void Move(const std::vector<Card*>& cards, const std::vector<Stack*>& stacks);
    // Takes back the points of a move being reversed (called before the cards go back).
    void Undo(Card* card, Stack* stack);
    void Undo(const std::vector<Card*>& cards, const std::vector<Stack*>& stacks);
    // The cost of one undo the player asked for, plus one step.
    void Undo();
    // Win bonus: 200 - steps while steps are below 200.
    void AddExtraScore();
};

}  // namespace Quen
