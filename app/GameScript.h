#pragma once
// The script commands and dump fields of the card table: dealing a given deck, the menu
// commands, touching the stock, tapping and dragging cards through the pointer path a person
// uses, moves in the deal notation, and the table's state in the dump.
#include <functional>

#include "app/ScriptDriver.h"
#include "engine/Platform.h"

namespace Eng { class Engine; }
namespace Quen { class Stack; }

namespace App {

struct TableQueries {
    std::function<bool()> clockRunning;      // the game clock runs
    std::function<bool()> autoCompleteShown; // the auto-complete button is offered
    std::function<bool()> sequencePending;   // a timed game sequence (deal, auto-complete) runs
    std::function<bool()> celebrating;       // the won table's cards celebrate before the dialog
};

void AddTableCommands(ScriptDriver& driver, Eng::Engine& engine, TableQueries queries);

// The screen rectangle a tap on the empty stack aims at: its background, else its own rectangle.
Eng::RectF StackScreenRect(const Quen::Stack& stack);

}  // namespace App
