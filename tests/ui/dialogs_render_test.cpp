// Every screen drawn headless on phone and tablet shapes in both orientations and every
// language, measured where the text is really drawn: no text shrinks below 80 % of its size, no
// wrapped text runs out of its box or leaves one word alone on its last line, no two texts come
// closer than a few pixels, no text lies under another control or off the screen, and every text
// is drawable by its font. With SOL_SCREENSHOT_DIR set, each screen is also written there as a PNG
// for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/DailyCalendar.h"
#include "data/DataDaily.h"
#include "data/DataStatistics.h"
#include "data/PlayerManager.h"
#include "data/PrefsKey.h"
#include "kit/core/KzPlayerPrefs.h"
#include "services/WallClock.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "table/KitSeam.h"
#include "tests/ui/screen_fixture.h"
#include "ui/I18NManager.h"
#include "ui/UDGameScore.h"
#include "ui/UDNoMoreMove.h"
#include "ui/UIMessageBox.h"
#include "ui/UIStatistics.h"
#include "ui/UINoMoreMove.h"
#include "ui/UIToast.h"

namespace ScreenTest {
namespace {

constexpr float kMinScale = 0.8f;
constexpr float kMinGap = 3;       // reference units between any two texts
constexpr float kLabelMargin = 8;  // reference units between a label and its control's sides

struct Screen {
    const char* name;  // file name
    const char* view;  // the view that must be open
    std::function<void(Quen::UIManager&)> open;
};

Quen::SuitStatistics Record(int difficulty, int played, int won, int steps, int score, int time, int total) {
    Quen::SuitStatistics s;
    s.difficulty = difficulty;
    s.gamePlayed = played;
    s.gameWin = won;
    s.bestSteps = steps;
    s.bestScore = score;
    s.bestTime = time;
    s.totalScore = total;
    return s;
}

void ShowNoMoreMove(bool canUse, bool videoReady) {
    Quen::KitSeam::Instance().videoReady = [videoReady] { return videoReady; };
    Quen::UINoMoreMove::Show({canUse, Quen::UINoMoreMove::StyleNoMoreMove});
}

// The daily calendar on 12 March 2025 (a month that starts on a Saturday, so it takes six weeks),
// with days crowned in it and in February, and the first start in January.
void ShowDaily(Quen::UIManager& ui) {
    Svc::WallClock& clock = Svc::Clock();
    const Svc::LocalDate target{2025, 3, 12};
    clock.Advance((target.DayNumber() - clock.Today().DayNumber()) * 86400);
    Kz::KzPlayerPrefs::SaveInt(Quen::PrefsKey::Player_Daily_FirstMonth, 202501);
    Quen::DataDaily& daily = Quen::PlayerManager::Instance().GetDataDaily();
    for (int day : {1, 3, 4, 8, 11}) daily.SetTodayScore(2025, 3, day, 700 + day);
    daily.SetTodayScore(2025, 2, 14, 812);
    ui.Show("UIDaily");
}

const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = {
        {"UIStartGameBox", "UIStartGameBox", [](Quen::UIManager& ui) { ui.Show("UIStartGameBox"); }},
        {"UIGameComplete", "UIGameComplete",
         [](Quen::UIManager& ui) {
             Quen::UDGameScore d;
             d.score = 11685;
             d.steps = 197;
             d.time = "1:04:12";
             d.record = 11685;
             d.today = 11685;
             d.difficulty = 3;
             d.totalWin = 1212;
             ui.Show("UIGameComplete", d);
         }},
        {"UIDaily", "UIDaily", ShowDaily},
        {"UIGameComplete-daily", "UIGameComplete",
         [](Quen::UIManager& ui) {
             Quen::UDGameScore d;
             d.score = 11685;
             d.steps = 197;
             d.time = "1:04:12";
             d.record = 11685;
             d.today = 11685;
             d.difficulty = 3;
             d.type = Quen::GameType::Daily;
             d.date = Quen::DailyCalendar::GameDate({2025, 9, 28});
             d.totalWin = 1212;
             d.crowns = 365;
             ui.Show("UIGameComplete", d);
         }},
        {"UINoMoreMove-video", "UINoMoreMoveVideoGet", [](Quen::UIManager&) { ShowNoMoreMove(true, true); }},
        {"UINoMoreMove-novideo", "UINoMoreMoveVideoGet", [](Quen::UIManager&) { ShowNoMoreMove(true, false); }},
        {"UINoMoreMove-nomagic", "UINoMoreMoveVideoGet", [](Quen::UIManager&) { ShowNoMoreMove(false, true); }},
        {"UINoMoreMove-lost", "UINoMoreMoveVideoGet",
         [](Quen::UIManager&) {
             Quen::KitSeam::Instance().videoReady = [] { return true; };
             Quen::UINoMoreMove::Show({true, Quen::UINoMoreMove::StyleNoMoreMove, [] {}});
         }},
        {"UIOption", "UIOption",
         [](Quen::UIManager& ui) {
             Quen::KitSeam::Instance().privacyChoiceRequired = nullptr;
             ui.Show("UIOption");
         }},
        {"UIOption-privacy", "UIOption",
         [](Quen::UIManager& ui) {
             Quen::KitSeam::Instance().privacyChoiceRequired = [] { return true; };
             ui.Show("UIOption");
         }},
        {"UITheme", "UITheme", [](Quen::UIManager& ui) { ui.Show("UITheme"); }},
        {"UILanguages", "UILanguages", [](Quen::UIManager& ui) { ui.Show("UILanguages"); }},
        {"UIStatistics", "UIStatistics",
         [](Quen::UIManager& ui) {
             auto& stats = Quen::ProfileStatistics();
             stats.statisticsDict[1] = Record(1, 12345, 6789, 104, 12840, 754, 5432109);
             stats.statisticsDict[3] = Record(3, 2345, 1234, 118, 11960, 812, 1234567);
             ui.Show("UIStatistics");
         }},
        {"UIMessageBoxYN", "UIMessageBoxYN",
         [](Quen::UIManager&) {
             Quen::UIMessageBox::Show(Quen::UIMessageBoxStyle::YN,
                                      Quen::I18NManager::Instance().Localize("statistice.resetConfirm"), nullptr,
                                      nullptr);
         }},
        {"UIToast", "UIToast",
         [](Quen::UIManager&) {
             Quen::UIToast::Show(Quen::I18NManager::Instance().Localize("menu.magic_fail"), 5.0f);
         }},
    };
    return screens;
}

// The six screen shapes a player meets, in pixels.
struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{720, 1280}, {1280, 720}, {1080, 2400}, {2400, 1080}, {1536, 2048}, {2048, 1536}};

// A text as it is drawn: its lines and their box in screen pixels.
struct Drawn {
    Eng::Text* text;
    Eng::RectF rect;  // screen pixels, top-left origin
    float scale;
    std::vector<std::string> lines;
};

float CanvasScale(const Eng::Node* n) {
    for (; n; n = n->Parent())
        if (auto* c = n->GetComponent<Eng::Canvas>()) return c->ScaleFactor();
    return 1;
}

Eng::RectF ToScreen(const Eng::Node& n, const Eng::RectF& local) {
    const Eng::Vec2 a = n.LocalToScreen({local.x, local.y});
    const Eng::Vec2 b = n.LocalToScreen({local.x + local.w, local.y + local.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// How far apart two rectangles are: negative when they overlap.
float Gap(const Eng::RectF& a, const Eng::RectF& b) {
    const float dx = std::max(b.x - (a.x + a.w), a.x - (b.x + b.w));
    const float dy = std::max(b.y - (a.y + a.h), a.y - (b.y + b.h));
    return std::max(dx, dy);
}

std::string Quote(const Eng::Text* t) { return "\"" + t->GetText() + "\" (" + t->GetNode()->Name() + ")"; }

int Words(const std::string& s) {
    int n = 0;
    bool in = false;
    for (char c : s) {
        if (c != ' ' && !in) ++n;
        in = c != ' ';
    }
    return n;
}

// The nodes under `root` in the order they are drawn.
void DrawOrder(Eng::Node& root, std::vector<Eng::Node*>& out) {
    if (!root.ActiveInHierarchy()) return;
    out.push_back(&root);
    for (std::size_t i = 0; i < root.ChildCount(); ++i) DrawOrder(*root.Child(i), out);
}

bool Contains(const Eng::RectF& outer, const Eng::RectF& inner) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

class ScreenRender : public ScreenFixture {
protected:
    ScreenRender() : ScreenFixture(Setup{.draw = true}) {}

    void SetShape(Shape s) {
        const bool landscape = s.w > s.h;
        engine_->GetScreen().SetSize(s.w, s.h);
        for (Eng::Canvas* c : scene_.canvases)
            c->SetReferenceResolution(landscape ? 1280.f : 720.f, landscape ? 720.f : 1280.f);
        ui_->ChangeUIOrientation(landscape);
        Step(1);
    }

    // The texts a person sees: drawn, and not wholly covered by an opaque picture drawn later.
    std::vector<Drawn> DrawnTexts(Quen::UIView& view) {
        std::vector<Eng::Node*> order;
        DrawOrder(view.node(), order);
        std::vector<Drawn> out;
        for (std::size_t i = 0; i < order.size(); ++i) {
            Eng::Text* t = order[i]->GetComponent<Eng::Text>();
            if (!t || t->GetText().empty() || t->EffectiveColor().a <= 0.01f) continue;
            Eng::Node* n = t->GetNode();
            Eng::Text::Placement p = t->Place(engine_->GetPlatform(), CanvasScale(n));
            Drawn d{t, ToScreen(*n, p.rect), p.scale, std::move(p.lines)};
            bool covered = false;
            for (std::size_t j = i + 1; j < order.size() && !covered; ++j) {
                auto* img = order[j]->GetComponent<Eng::Image>();
                covered = img && img->EffectiveColor().a >= 0.99f && !n->IsChildOf(order[j]) &&
                          Contains(order[j]->ScreenRect(), d.rect);
            }
            if (!covered) out.push_back(std::move(d));
        }
        return out;
    }

    std::vector<std::string> Problems(Quen::UIView& view) {
        std::vector<std::string> out;
        Eng::Platform& p = engine_->GetPlatform();
        const std::vector<Drawn> drawn = DrawnTexts(view);
        const float unit = CanvasScale(&view.node());
        const Eng::Vec2 screen{static_cast<float>(engine_->GetScreen().Width()),
                               static_cast<float>(engine_->GetScreen().Height())};

        std::vector<Eng::Node*> controls;
        {
            std::vector<Eng::Button*> buttons;
            std::vector<Eng::Toggle*> toggles;
            view.node().GetComponentsInChildren(buttons, false);
            view.node().GetComponentsInChildren(toggles, false);
            for (auto* b : buttons) controls.push_back(b->GetNode());
            for (auto* t : toggles) controls.push_back(t->GetNode());
        }

        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const Drawn& d = drawn[i];
            Eng::Text* t = d.text;
            if (!p.FontHasGlyphs({t->Font(), t->FontSize()}, t->GetText()) &&
                !p.FontHasGlyphs({"cjk", t->FontSize()}, t->GetText()))
                out.push_back(Quote(t) + " has characters its font lacks");
            if (d.scale < kMinScale)
                out.push_back(Quote(t) + " shrinks to " + std::to_string(static_cast<int>(d.scale * 100)) + "%");
            const Eng::RectF box = ToScreen(*t->GetNode(), t->GetNode()->LocalRect());
            if (d.rect.y < box.y - unit || d.rect.y + d.rect.h > box.y + box.h + unit)
                out.push_back(Quote(t) + " runs out of its box");
            // A last line of one word under a line of several is a widow a balanced break avoids.
            if (d.lines.size() >= 2 && Words(d.lines.back()) == 1 && Words(d.lines[d.lines.size() - 2]) >= 3)
                out.push_back(Quote(t) + " leaves \"" + d.lines.back() + "\" alone on its last line after \"" +
                              d.lines[d.lines.size() - 2] + "\"");
            if (d.rect.x < 0 || d.rect.y < 0 || d.rect.x + d.rect.w > screen.x || d.rect.y + d.rect.h > screen.y)
                out.push_back(Quote(t) + " runs off the screen");
            for (std::size_t j = i + 1; j < drawn.size(); ++j)
                if (Gap(d.rect, drawn[j].rect) < kMinGap * unit)
                    out.push_back(Quote(t) + " and " + Quote(drawn[j].text) + " are " +
                                  std::to_string(static_cast<int>(Gap(d.rect, drawn[j].rect) / unit)) + " apart");
            for (Eng::Node* c : controls) {
                const Eng::RectF cr = c->ScreenRect();
                if (t->GetNode()->IsChildOf(c)) {
                    // A label keeps clear of the edges of its own button or pill.
                    if (d.rect.x < cr.x + kLabelMargin * unit || d.rect.x + d.rect.w > cr.x + cr.w - kLabelMargin * unit)
                        out.push_back(Quote(t) + " touches the edge of " + c->Name());
                } else if (Gap(d.rect, cr) < 0 && !Contains(cr, d.rect)) {
                    out.push_back(Quote(t) + " runs under " + c->Name());
                }
            }
        }
        return out;
    }

    // Opens each screen on every shape in every language and reports what does not fit.
    void Check(const std::vector<Screen>& screens);

    void CloseAll() {
        while (ui_->Close()) {
        }
        ui_->Close<Quen::UIStartGameBox>();
        StepSeconds(0.8f);
    }
};

void ScreenRender::Check(const std::vector<Screen>& screens) {
    const char* dir = std::getenv("SOL_SCREENSHOT_DIR");
    for (const Shape& shape : kShapes) {
        SetShape(shape);
        const std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h);
        for (const std::string& language : Quen::I18NManager::Instance().GetSuportLanguages()) {
            Quen::I18NManager::Instance().SetLanguage(language);
            for (const Screen& s : screens) {
                s.open(*ui_);
                StepSeconds(1.0f);
                Quen::UIView* view = ui_->FindView(s.view);
                ASSERT_NE(view, nullptr) << s.name;
                ASSERT_TRUE(view->IsActive()) << s.name;
                for (const std::string& p : Problems(*view))
                    ADD_FAILURE() << s.name << " " << language << " " << where << ": " << p;
                if (dir) {
                    engine_->Render();
                    const std::string file = std::string(dir) + "/" + s.name + "-" + language + "-" + where + ".png";
                    EXPECT_TRUE(engine_->GetPlatform().SaveScreenshot(file)) << file;
                }
                CloseAll();
            }
        }
    }
}

TEST_F(ScreenRender, EveryScreenFitsInEveryLanguageShapeAndOrientation) { Check(Screens()); }

}  // namespace
}  // namespace ScreenTest
