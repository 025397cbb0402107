#pragma once
// Attaching the game to the main scene, and the few questions about it that the app's script
// driver asks. The scene provides the table area (tag "GameTable") with its three tagged layers
// ("GameCardTable", "GameMoveCardParent", "GameHintCardParent") and a node that lives as long as
// the scene for the application controller.
#include <vector>

namespace Eng {
class Canvas;
class Node;
}  // namespace Eng

namespace Quen {

class GameManager;

struct GameSceneNodes {
    Eng::Node* table = nullptr;              // "GameTable": gets the table controller
    Eng::Node* host = nullptr;               // a persistent node: gets the application controller
    std::vector<Eng::Canvas*> canvases;      // UI roots whose reference resolution follows the orientation
};

// Adds the table controller, the application controller and the orientation tracker (whose
// device turns reach the controller); the game starts up in the next frame (when the
// controller's Start runs). Null, and a logged error, without a table or a host.
GameManager* AttachGame(const GameSceneNodes& nodes);

// For the script driver's dump and settle.
bool GameClockRunning();        // the game clock runs
bool AutoCompleteOffered();     // the auto-complete button is offered
// Start-up, a layout change, a device turn not yet seen, the automatic finish or the win's
// celebration has not ended.
bool GameSequencePending();
bool WinCelebrating();          // the won table's cards celebrate; the win dialog is yet to open
int NoMoreMoveShownCount();     // no-more-moves dialogs opened in this game

}  // namespace Quen
