#pragma once
// A card's face put together at the pictures' resolution (two pixels a table unit) from the card
// template's parts and the generated pictures, as the card draws them: which part's ink shows
// where, and in what tint.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/sdl/SdlPlatform.h"
#include "table/Card.h"

namespace ScreenTest {

constexpr int GW = 180, GH = 260;

struct FacePart {
    std::string sprite;
    std::string node;
    Eng::Color tint{1, 1, 1, 1};
    int ink = 0;                             // ink pixels the part draws
    int shown = 0;                           // of those, not drawn over by a later part
    int x0 = GW, y0 = GH, x1 = -1, y1 = -1;  // bounds of the shown ink, inclusive
    std::vector<int> pixels;                 // grid indices of the shown ink
};

struct ComposedFace {
    std::vector<FacePart> parts;
    int rankBoxHeight = 0;  // grid pixels
};

class FacePictures {
public:
    explicit FacePictures(std::filesystem::path assets) : assets_(std::move(assets)) {}

    // RGBA of the card picture `name`; empty when it cannot be read.
    const std::vector<unsigned char>& Get(const std::string& name, int& w, int& h) {
        auto& p = pictures_[name];
        if (p.px.empty()) {
            const std::string file = (assets_ / "Texture" / "Card" / (name + ".png")).string();
            EXPECT_TRUE(Eng::ReadPngRgba(file, p.px, p.w, p.h)) << file;
        }
        w = p.w;
        h = p.h;
        return p.px;
    }

    ComposedFace Compose(Quen::Card* card) {
        ComposedFace face;
        const Eng::RectF c = card->GetNode()->ScreenRect();
        std::vector<int> owner(GW * GH, -1);
        Eng::Node* front = card->GetNode()->Find("Face");
        for (size_t i = 0; front && i < front->ChildCount(); ++i) {
            Eng::Node* n = front->Child(i);
            auto* img = n->GetComponent<Eng::Image>();
            if (!img || !n->ActiveInHierarchy() || n->Name() == "Bg" || n->Name() == "Back") continue;
            if (!img->GetSprite().Valid()) continue;
            Eng::RectF r = n->ScreenRect();
            // Card-grid rectangle of the part, then the picture fitted into it as the image does.
            double x = (r.x - c.x) * GW / c.w, y = (r.y - c.y) * GH / c.h;
            double w = r.w * GW / c.w, h = r.h * GH / c.h;
            if (n->Name() == "Rank") face.rankBoxHeight = static_cast<int>(h + 0.5);
            int pw = 0, ph = 0;
            const auto& px = Get(img->GetSprite().name, pw, ph);
            if (pw <= 0 || ph <= 0) continue;
            if (img->preserveAspect) {
                const double aspect = double(pw) / ph;
                if (w / h > aspect) {
                    x += (w - h * aspect) / 2;
                    w = h * aspect;
                } else {
                    y += (h - w / aspect) / 2;
                    h = w / aspect;
                }
            }
            const int index = static_cast<int>(face.parts.size());
            FacePart part;
            part.sprite = img->GetSprite().name;
            part.node = n->Name();
            part.tint = img->color;
            face.parts.push_back(std::move(part));
            for (int gy = 0; gy < GH; ++gy) {
                for (int gx = 0; gx < GW; ++gx) {
                    const double u = (gx + 0.5 - x) / w, v = (gy + 0.5 - y) / h;
                    if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
                    const int sx = static_cast<int>(u * pw), sy = static_cast<int>(v * ph);
                    if (px[(static_cast<size_t>(sy) * pw + sx) * 4 + 3] < 128) continue;
                    ++face.parts[index].ink;
                    owner[gy * GW + gx] = index;
                }
            }
        }
        for (int gy = 0; gy < GH; ++gy) {
            for (int gx = 0; gx < GW; ++gx) {
                const int o = owner[gy * GW + gx];
                if (o < 0) continue;
                FacePart& p = face.parts[o];
                ++p.shown;
                p.pixels.push_back(gy * GW + gx);
                p.x0 = std::min(p.x0, gx), p.y0 = std::min(p.y0, gy);
                p.x1 = std::max(p.x1, gx), p.y1 = std::max(p.y1, gy);
            }
        }
        return face;
    }

private:
    struct Pic {
        std::vector<unsigned char> px;
        int w = 0, h = 0;
    };
    std::filesystem::path assets_;
    std::map<std::string, Pic> pictures_;
};

}  // namespace ScreenTest
