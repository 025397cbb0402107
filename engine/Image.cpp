/*
 * Turns a sprite, its tint and its node's rectangle into at most one quad per draw. Setting a
 * sprite also picks the draw type from its borders, and drawing reads that choice back when it
 * decides whether to pass slice data.
 */
#include "engine/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace Eng {

void Image::SetSprite(Sprite s) {
    sprite_ = std::move(s);
    type_ = sprite_.HasBorder() ? Type::Sliced : Type::Simple;
}

void Image::SetNativeSize() {
    if (sprite_.width > 0 && sprite_.height > 0)
        GetNode()->SetSize(static_cast<float>(sprite_.width), static_cast<float>(sprite_.height));
}

void Image::Draw(DrawContext& ctx) {
    RectF r = GetNode()->LocalRect();
    if (r.w <= 0 || r.h <= 0) return;
    DrawItem proto;
    proto.color = EffectiveColor();
    if (proto.color.a <= 0) return;
    proto.texture = sprite_.texture;
    proto.src = sprite_.rect;
    proto.flipX = flipX;
    if (preserveAspect && sprite_.width > 0 && sprite_.height > 0) {
        const float aspect = static_cast<float>(sprite_.width) / static_cast<float>(sprite_.height);
        // A 200 by 100 rectangle with a square sprite has ratio 2 against 1, so the width shrinks
        // to 100 and x moves by 50. In a rectangle that is too tall, the height shrinks instead.
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r.x += (r.w - w) * 0.5f;
            r.w = w;
        } else {
            const float h = r.w / aspect;
            r.y += (r.h - h) * 0.5f;
            r.h = h;
        }
    }
    // The borders are tested again because ClearSprite or SetType can leave the type Sliced with a
    // sprite that has none.
    if (type_ == Type::Sliced && sprite_.HasBorder()) {
        proto.sliceL = sprite_.borderL;
        proto.sliceT = sprite_.borderT;
        proto.sliceR = sprite_.borderR;
        proto.sliceB = sprite_.borderB;
        const float mul = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
        proto.sliceScale = ctx.world->ScaleX() / mul;
    }
    ctx.AddQuad(r, proto);
}

}  // namespace Eng
