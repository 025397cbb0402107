#pragma once
// Graphics: components that draw their node's rectangle. Graphic holds what images and texts
// share (colour, raycast target, a state tint that buttons drive); Image draws a sprite or, with
// no sprite, a solid rectangle in its colour. Main thread only.
#include <string>

#include "engine/Component.h"
#include "engine/Platform.h"

namespace Eng {

// A picture or part of one. `rect` is in texels (w == 0: the whole texture); borders are the
// nine-slice insets in texels (left, top, right, bottom). width/height: the picture's size in
// texels (rect's size, or the texture's).
struct Sprite {
    TextureId texture = 0;
    RectF rect{0, 0, 0, 0};
    float borderL = 0, borderT = 0, borderR = 0, borderB = 0;
    int width = 0, height = 0;
    std::string name;
    bool Valid() const { return texture != 0; }
    bool HasBorder() const { return borderL > 0 || borderT > 0 || borderR > 0 || borderB > 0; }
};

class Graphic : public Component {
public:
    // Multiplies the texture; alpha 0 still takes raycasts when raycastTarget is set.
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    bool IsRaycastTarget() const override { return raycastTarget && IsEnabled(); }

    // A second multiplier owned by a Button or Toggle (pressed, disabled).
    void SetStateTint(Color tint) { stateTint_ = tint; }
    Color StateTint() const { return stateTint_; }
    Color EffectiveColor() const {
        return {color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b,
                color.a * stateTint_.a};
    }

private:
    Color stateTint_{1, 1, 1, 1};
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced };

    Image() = default;
    explicit Image(Sprite s) : sprite_(std::move(s)) {}

    const Sprite& GetSprite() const { return sprite_; }
    // Slices are used automatically when the sprite has borders (Type::Sliced), unless the type
    // is set to Simple afterwards.
    void SetSprite(Sprite s);
    void ClearSprite() { sprite_ = Sprite{}; }
    Type GetType() const { return type_; }
    void SetType(Type t) { type_ = t; }
    // Keeps the sprite's aspect inside the rectangle (centred).
    bool preserveAspect = false;
    bool flipX = false;
    // Resizes the node to the sprite's texel size.
    void SetNativeSize();
    // Scale of the nine-slice borders (texel -> node unit); 1 by default.
    float pixelsPerUnitMultiplier = 1;

    void Draw(DrawContext& ctx) override;

private:
    Sprite sprite_;
    Type type_ = Type::Simple;
};

}  // namespace Eng
