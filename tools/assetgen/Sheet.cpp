// Contact sheets for looking at the generated pictures the way the game composes them: the
// card sheet (every front in both styles, the backs, outlines and sparks) and a portrait table
// at phone size with fanned tableau piles.
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Layout.h"

#include <algorithm>
#include <map>
#include <string>

namespace AssetGen {

namespace {

// Loads pictures by path relative to the asset directory, without the ".png" ending, and keeps
// them for the life of the object. The surface get returns belongs to the cache, so callers must
// not destroy it, and it stays valid while other pictures are added because std::map does not move
// its entries.
class Pictures {
public:
    explicit Pictures(std::string dir) : dir_(std::move(dir)) {}
    cairo_surface_t* get(const std::string& rel) {
        auto it = cache_.find(rel);
        if (it != cache_.end()) return it->second.get();
        Surface s(cairo_image_surface_create_from_png((dir_ + "/" + rel + ".png").c_str()));
        if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
            missing_ = true;
            s = newSurface(1, 1);
        }
        return cache_.emplace(rel, std::move(s)).first->second.get();
    }
    bool missing() const { return missing_; }

private:
    std::string dir_;
    std::map<std::string, Surface> cache_;
    bool missing_ = false;
};

void blit(cairo_t* cr, cairo_surface_t* s, double x, double y) {
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint(cr);
}

// Uses the picture's alpha as a stencil for the tint; the colours stored in the picture play no
// part.
void tinted(cairo_t* cr, cairo_surface_t* s, double x, double y, Rgb tint) {
    setColor(cr, tint);
    cairo_mask_surface(cr, s, x, y);
}

// The picture scaled into the box, as the card template shows a part in a box of another size.
void tintedIn(cairo_t* cr, cairo_surface_t* s, double x, double y, const Box& box, Rgb tint) {
    // The scale comes from the widths alone, so the picture keeps its proportions and box.h has no
    // effect. The max keeps a surface that reports width 0 from causing a division by zero.
    const double k = double(box.w) / std::max(1, cairo_image_surface_get_width(s));
    cairo_save(cr);
    cairo_translate(cr, x + box.x, y + box.y);
    cairo_scale(cr, k, k);
    tinted(cr, s, 0, 0, tint);
    cairo_restore(cr);
}

// Card at (x, y) in card pixels (the caller scales), composed like the card template does.
void card(cairo_t* cr, Pictures& pics, double x, double y, int suit, int rank, int style, bool up,
          const std::string& back, bool shadow = true) {
    // The shadow picture starts SHADOW_PAD pixels before the card's corner on both axes, and the
    // extra 3 moves it slightly down. It has to be painted before the card that covers it.
    if (shadow) blit(cr, pics.get("Texture/Card/card_shadow"), x - SHADOW_PAD, y - SHADOW_PAD + 3);
    if (!up) {
        blit(cr, pics.get("Texture/Card/" + back), x, y);
        return;
    }
    blit(cr, pics.get("Texture/Card/card_face"), x, y);
    // Odd suits are dark and even suits red, for the rank, the small marks and the big suit
    // picture.
    const Rgb tint = (suit % 2 == 1) ? hex("#0A0A14") : hex("#DC1E3C");
    const std::string s = std::to_string(suit);
    tinted(cr, pics.get("Texture/Card/card_num_s1_" + std::to_string(rank)), x + RANK_BOX.x, y + RANK_BOX.y, tint);
    cairo_surface_t* small = pics.get("Texture/Card/card_color_s1_" + s + "_small");
    tintedIn(cr, small, x, y, SMALL_BOX, tint);
    tintedIn(cr, small, x, y, INDEX_SUIT_BOX, tint);
    // Ranks 11 to 13 use a full-colour picture, blitted without tint, and this is the one place
    // where style matters. Lower ranks show the big suit mark instead.
    if (rank > 10)
        blit(cr, pics.get("Texture/Card/card_color_s" + std::to_string(style) + "_" + s + "_" + std::to_string(rank)),
             x + FACE_BOX.x, y + FACE_BOX.y);
    else
        tinted(cr, pics.get("Texture/Card/card_color_s1_" + s + "_big"), x + BIG_BOX.x, y + BIG_BOX.y, tint);
}

bool cardSheet(Pictures& pics, const std::string& path) {
    const int cell = CARD_W + 16, rowH = CARD_H + 20;
    const int W = 13 * cell + 24, H = 12 * rowH + 24;
    auto s = newSurface(W, H);
    auto c = newContext(s);
    cairo_t* cr = c.get();
    cairo_set_source_surface(cr, pics.get("Texture/Bg/bg_1_land"), 0, 0);
    // The extend mode belongs to the pattern that cairo_set_source_surface has just created, so it
    // must be set after that call. It mirrors the backdrop wherever the sheet is larger than the
    // picture.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REFLECT);
    cairo_paint(cr);
    double y = 16;
    // y is advanced by the loop itself and ends on the row below the last suit, where the style 2
    // faces begin.
    for (int suit = 1; suit <= SUITS; ++suit, y += rowH)
        for (int rank = 1; rank <= RANKS; ++rank) card(cr, pics, 16 + (rank - 1) * cell, y, suit, rank, 1, true, "");
    for (int suit = 1; suit <= SUITS; ++suit) {
        for (int rank = 11; rank <= 13; ++rank) {
            // Packs the style 2 faces into two rows. Suits 1 and 3 take columns 0 to 2, suits 2
            // and 4 columns 5 to 7: for suit 2 and rank 12 the sum is 4 + 1 + 1 = 6. Columns from
            // 9 on stay free for the outlines, the wand and the particles.
            int col = ((suit - 1) % 2) * 4 + (rank - 11) + (suit % 2 == 0 ? 1 : 0);
            card(cr, pics, 16 + col * cell, y + ((suit - 1) / 2) * rowH, suit, rank, 2, true, "");
        }
    }
    // Next to the faces: stack outlines.
    blit(cr, pics.get("Texture/Stack/stack_tableau"), 16 + 9 * cell, y);
    blit(cr, pics.get("Texture/Stack/stack_foundation"), 16 + 10 * cell, y);
    blit(cr, pics.get("Texture/Stack/stack_main"), 16 + 11 * cell, y);
    blit(cr, pics.get("Texture/UI/magic_wand"), 16 + 12 * cell - 20, y + 40);
    int px = 16 + 9 * cell;
    for (const char* p : {"particle_spark", "particle_star", "particle_suit_1", "particle_suit_2",
                          "particle_suit_3", "particle_suit_4"}) {
        blit(cr, pics.get(std::string("Texture/Particle/") + p), px, y + rowH + 60);
        px += 70;
    }
    // Steps past both rows of style 2 faces, which were placed relative to y without changing it.
    y += 2 * rowH;
    for (int b = 1; b <= BACKS; ++b) card(cr, pics, 16 + (b - 1) * cell, y, 1, 1, 1, false, "card_back_" + std::to_string(b));
    y += rowH;
    // Thumbnails of the backdrops and the UI icons.
    double tx = 16;
    for (int b = 1; b <= BACKDROPS; ++b) {
        cairo_surface_t* t = pics.get("Texture/bg_thumbnail/bg_" + std::to_string(b));
        blit(cr, t, tx, y);
        // Advances by the real width of the picture, so thumbnails of different widths do not
        // overlap.
        tx += cairo_image_surface_get_width(t) + 12;
    }
    y += 340;
    tx = 16;
    for (const char* icon : {"icon_new", "icon_undo", "icon_hint", "icon_settings", "icon_magic", "icon_stats",
                             "icon_theme", "icon_close", "icon_sound", "icon_music", "icon_back", "icon_check",
                             "icon_lock", "icon_crown", "toggle_off", "toggle_on"}) {
        cairo_surface_t* t = pics.get(std::string("Texture/UI/") + icon);
        blit(cr, t, tx, y);
        tx += cairo_image_surface_get_width(t) + 16;
    }
    y += 120;
    tx = 16;
    for (const char* b : {"button_green", "button_blue", "button_orange", "button_grey", "panel", "button_round"}) {
        cairo_surface_t* t = pics.get(std::string("Texture/UI/") + b);
        blit(cr, t, tx, y);
        tx += cairo_image_surface_get_width(t) + 16;
    }
    // The card is moved in by SHADOW_PAD so that the glow, drawn afterwards with its corner at
    // (tx, y), surrounds it.
    card(cr, pics, tx + SHADOW_PAD, y + SHADOW_PAD, 2, 7, 1, true, "");
    blit(cr, pics.get("Texture/UI/card_glow"), tx, y);
    return cairo_surface_write_to_png(s.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// A portrait table of 720 x 1280 reference units drawn at 1.5 pixels a unit (1080 x 1920),
// laid out like the game's portrait table with seven columns.
bool tableSheet(Pictures& pics, const std::string& path) {
    const int W = 1080, H = 1920;
    auto s = newSurface(W, H);
    auto c = newContext(s);
    cairo_t* cr = c.get();
    blit(cr, pics.get("Texture/Bg/bg_1"), 0, 0);
    const double px = 1.5;                // pixels per table unit
    const double w = 97, h = 140, g = 5;  // card size and gap of a 720 x 1280 table
    // Converts card pixels to sheet pixels: a picture 90 * RENDER_SCALE pixels wide comes out 97 *
    // 1.5 = 145.5 pixels wide.
    const double k = w / 90.0 * px / RENDER_SCALE;
    // Table coordinates have their origin in the middle of the sheet and y pointing up, while
    // cairo's y points down. For example (0, 410) becomes (540, 960 - 615) = (540, 345).
    auto at = [&](double tx, double ty) { return std::pair{W / 2.0 + tx * px, H / 2.0 - ty * px}; };
    // Runs draw with the origin at the top left corner of a card whose centre is at (tx, ty),
    // scaled so that draw can work in card pixels.
    auto put = [&](double tx, double ty, auto draw) {
        auto [sx, sy] = at(tx, ty);
        cairo_save(cr);
        cairo_translate(cr, sx - w * px / 2, sy - h * px / 2);
        cairo_scale(cr, k, k);
        draw();
        cairo_restore(cr);
    };
    // X is the centre of the outermost columns: seven columns 102 units apart run from -306 to
    // 306, and half a card more gives 354.5, inside the half width of 360.
    const double X = 3 * (g + w), yTop = 410, yTab = 255;
    put(X, yTop, [&] { blit(cr, pics.get("Texture/Stack/stack_main"), 0, 0); });
    for (int i = 0; i < 4; ++i)
        put(-X + (g + w) * i, yTop, [&] { blit(cr, pics.get("Texture/Stack/stack_foundation"), 0, 0); });
    put(-X, yTop, [&] { card(cr, pics, 0, 0, 2, 1, 1, true, ""); });
    put(-X + (g + w), yTop, [&] { card(cr, pics, 0, 0, 3, 2, 1, true, ""); });
    // Three open cards fanned by a third of a card width. The last one, rank 11, is centred at
    // 204, one column left of the stock outline, and lies on top.
    for (int i = 0; i < 3; ++i)
        put(X - (g + w) - (2 - i) * (w / 3), yTop, [&] { card(cr, pics, 0, 0, 1 + i, 5 + 3 * i, 1, true, ""); });
    const int suits[] = {1, 2, 3, 4, 1, 2, 3};
    for (int col = 0; col < 7; ++col) {
        double y = yTab;
        const double x = (g + w) * col - X;
        if (col == 6) {
            put(x, y, [&] { blit(cr, pics.get("Texture/Stack/stack_tableau"), 0, 0); });
            continue;
        }
        // Column col gets col face-down cards, 20 units apart. y carries on into the face-up run
        // below, so in column 3 that run starts at 255 - 60 = 195. The shadow is drawn for the
        // first card of the pile alone.
        for (int i = 0; i < col; ++i, y -= 20)
            put(x, y, [&] { card(cr, pics, 0, 0, 1, 1, 1, false, "card_back_" + std::to_string(col + 1), i == 0); });
        // Gives runs of 3, 4, 5, 3, 4 and 5 cards for columns 0 to 5.
        const int run = 3 + col % 3;
        for (int i = 0; i < run; ++i, y -= 46 * w / 90) {
            const int suit = suits[(col + i) % 7] + (i % 2) * ((suits[(col + i) % 7] % 2) ? 1 : -1);
            // Ranks fall by one down the run. The lowest is 13 - 5 - 4 = 4, so the rank stays
            // valid; longer runs or more columns would need this checked again.
            const int rank = 13 - col - i;
            // Column 0 has no face-down cards, so its first face-up card has to bring the pile's
            // shadow.
            put(x, y, [&] { card(cr, pics, 0, 0, suit, rank, col % 2 ? 2 : 1, true, "", col == 0 && i == 0); });
        }
    }
    {
        // Starts 30 units right of the card edge in column 2. The wand is drawn outside put, so it
        // keeps its own pixel size instead of being scaled by k.
        auto [sx, sy] = at(-X + (g + w) * 2 + w / 2 + 30, yTab - 60);
        blit(cr, pics.get("Texture/UI/magic_wand"), sx - 20, sy - 100);
    }
    return cairo_surface_write_to_png(s.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Draws both sheets from pictures that must already be on disk under assetsDir. The second path
// gets "_table" before the last ".png", so "out.png" gives "out_table.png"; without that ending it
// is appended.
bool contactSheet(const std::string& assetsDir, const std::string& pngPath) {
    Pictures pics(assetsDir);
    std::string tablePath = pngPath;
    auto dot = tablePath.rfind(".png");
    tablePath.insert(dot == std::string::npos ? tablePath.size() : dot, "_table");
    // One picture cache serves both sheets. The table is skipped when the card sheet cannot be
    // written.
    bool ok = cardSheet(pics, pngPath) && tableSheet(pics, tablePath);
    return ok;
}

}  // namespace AssetGen
