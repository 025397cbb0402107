#pragma once
// The main scene: the table background, the table panel with the tagged containers that the game
// looks up, the three UI layers, the ad canvas and the persistent holders. Built once by the
// application; the game attaches its controllers to these nodes.
#include "engine/Node.h"

namespace Eng { class Canvas; }

namespace App {

struct MainScene {
    Eng::Node* mainCanvas = nullptr;   // "MainCanvas": background and table, reference 720 x 1280
    Eng::Node* background = nullptr;   // tag "GameBgImage"
    Eng::Node* table = nullptr;        // tag "GameTable": the table panel, kept clear of a cut-out
    Eng::Node* cardTable = nullptr;    // tag "GameCardTable": parent of stacks and cards
    Eng::Node* moveLayer = nullptr;    // tag "GameMoveCardParent": the dragged run
    Eng::Node* hintLayer = nullptr;    // tag "GameHintCardParent": hint and wand animations
    Eng::Node* uiCanvas = nullptr;     // "UICanvas": the screens
    Eng::Node* uiRoot = nullptr;       // "UIRoot": holds the layers below
    Eng::Node* normalLayer = nullptr;  // "NormalRoot"
    Eng::Node* fixedLayer = nullptr;   // "FixedRoot"
    Eng::Node* popupLayer = nullptr;   // "PopUpRoot"
    Eng::Node* adCanvas = nullptr;     // tag and name "AdCanvas": full-screen ads above everything
    Eng::Node* music = nullptr;        // tag "GameBgMusic": the background music source
    Eng::Node* levelDb = nullptr;      // tag "LevelDBManager": the deal database holder
    Eng::Node* persistent = nullptr;   // "GameManager": managers that live for the whole run

    // The UI roots whose reference resolution follows the orientation.
    std::vector<Eng::Canvas*> canvases;
};

struct MainSceneOptions {
    bool screens = true;  // the UI canvas with the view manager and its layers
};

// Builds the scene under `root`. The background picture is loaded through the resources. Only the
// game builder calls this (app/GameBuilder.h).
MainScene BuildMainScene(Eng::Node& root, const MainSceneOptions& options = {});

}  // namespace App
