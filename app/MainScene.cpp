/*
 * Creates the fixed node tree and returns pointers to its parts. Up to three canvases share the
 * 720 x 1280 reference size and are layered by sorting order: table 0, screens 10, ads 100. The
 * persistent holders hang directly from the root, outside any canvas. The nodes are created under
 * the caller's root, and MainScene only keeps plain pointers to them, so these are valid only
 * while that tree exists.
 */
#include "app/MainScene.h"

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "data/SqliteDb.h"
#include "ui/UIManager.h"

namespace App {

namespace {

// Fills the parent's whole area. Without a tag the node is left untagged.
Eng::Node* Stretched(const char* name, Eng::Node* parent, const char* tag = nullptr) {
    Eng::Node* n = Eng::Node::Create(name, parent);
    n->StretchToParent();
    if (tag) n->SetTag(tag);
    return n;
}

// A point of zero size in the middle of the parent, so positions inside it are measured from the
// centre and do not depend on the screen's size.
Eng::Node* Centered(const char* name, Eng::Node* parent, const char* tag) {
    Eng::Node* n = Eng::Node::Create(name, parent);
    n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n->SetSize(0, 0);
    n->SetAnchoredPosition({0, 0});
    n->SetTag(tag);
    return n;
}

}  // namespace

MainScene BuildMainScene(Eng::Node& root, const MainSceneOptions& options) {
    MainScene s;

    s.mainCanvas = Eng::Node::Create("MainCanvas", &root);
    auto* mainCanvas = s.mainCanvas->AddComponent<Eng::Canvas>(720.f, 1280.f, 0.5f);
    mainCanvas->SetSortingOrder(0);
    s.canvases.push_back(mainCanvas);

    s.background = Stretched("GameBgImage", s.mainCanvas, "GameBgImage");
    auto* bg = s.background->AddComponent<Eng::Image>();
    // Keeps the full-screen picture from taking pointer hits.
    bg->raycastTarget = false;
    Eng::Sprite felt = Eng::Single<Eng::Resources>().LoadSprite("Texture/Bg/bg_1");
    if (felt.Valid())
        bg->SetSprite(felt);
    else
        bg->color = Eng::Color{0.05f, 0.33f, 0.20f, 1};  // plain felt when the picture is missing

    s.table = Stretched("GameTable", s.mainCanvas, "GameTable");
    s.cardTable = Centered("GameCardTable", s.table, "GameCardTable");
    s.moveLayer = Centered("GameMoveCardParent", s.table, "GameMoveCardParent");
    s.hintLayer = Centered("GameHintCardParent", s.table, "GameHintCardParent");

    // Without screens the UI pointers stay null and `canvases` holds two entries instead of three,
    // so code using them has to allow for both.
    if (options.screens) {
        s.uiCanvas = Eng::Node::Create("UICanvas", &root);
        auto* uiCanvas = s.uiCanvas->AddComponent<Eng::Canvas>(720.f, 1280.f, 0.5f);
        uiCanvas->SetSortingOrder(10);
        s.canvases.push_back(uiCanvas);
        s.uiRoot = Stretched("UIRoot", s.uiCanvas);
        s.normalLayer = Stretched("NormalRoot", s.uiRoot);
        s.fixedLayer = Stretched("FixedRoot", s.uiRoot);
        s.popupLayer = Stretched("PopUpRoot", s.uiRoot);
        auto* ui = s.uiRoot->AddComponent<Quen::UIManager>();
        // The view manager receives its layers here, straight after it is added.
        ui->normalRoot = s.normalLayer;
        ui->fixedRoot = s.fixedLayer;
        ui->popupRoot = s.popupLayer;
    }

    s.adCanvas = Eng::Node::Create("AdCanvas", &root);
    s.adCanvas->SetTag("AdCanvas");
    auto* adCanvas = s.adCanvas->AddComponent<Eng::Canvas>(720.f, 1280.f, 0.5f);
    adCanvas->SetSortingOrder(100);
    s.canvases.push_back(adCanvas);

    s.persistent = Eng::Node::Create("GameManager", &root);
    s.music = Eng::Node::Create("GameBgMusic", s.persistent);
    s.music->SetTag("GameBgMusic");
    s.levelDb = Eng::Node::Create("LevelDBManager", s.persistent);
    s.levelDb->SetTag("LevelDBManager");
    s.levelDb->AddComponent<Quen::SqliteDb>();
    return s;
}

}  // namespace App
