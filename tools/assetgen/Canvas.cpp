/*
 * Builds shapes and text as cairo paths, creates the surfaces they are drawn on and softens
 * finished pixels with a blur. The usual route is to make a surface and a context, append outlines
 * with the path helpers, then set a colour and fill; fillSuit does these last steps itself. Path
 * helpers restore the transform they change but leave the path in place, so callers choose how to
 * paint it. Text shares one lazily loaded font, held until releaseFonts, which has to come after
 * all drawing.
 */
#include "tools/assetgen/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace AssetGen {

// Give all six digits: "#2f8a55" becomes 47, 138 and 85, each divided by 255, while a shorter
// number would be read as if padded with zeros on the left.
Rgb hex(const char* text) {
    unsigned v = 0;
    if (!text || text[0] != '#' || std::sscanf(text + 1, "%6x", &v) != 1) return {1, 0, 1};
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A factor of 0.8 multiplies the components, while 1.35 moves them 35 percent of the way to white,
// which also works for black. From 2 upwards the result is plain white.
Rgb shade(Rgb c, double factor) {
    if (factor <= 1.0) return {c.r * factor, c.g * factor, c.b * factor};
    return mix(c, {1, 1, 1}, std::min(1.0, factor - 1.0));
}

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

Surface newSurface(int w, int h) { return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)); }

// The context holds its own reference to the surface, so either owner may be released first.
Context newContext(const Surface& s) {
    Context c(cairo_create(s.get()));
    cairo_set_antialias(c.get(), CAIRO_ANTIALIAS_BEST);
    return c;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corners cross, so a 10 wide box asked
    // for radius 8 gets 5.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    // cairo_arc adds the straight edge from the end of the previous corner by itself.
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

namespace {

// All outlines run clockwise on screen so that overlapping parts unite under the winding rule.
void unitSpade(cairo_t* cr) {
    cairo_move_to(cr, 0.5, 0.02);
    cairo_curve_to(cr, 0.62, 0.20, 1.0, 0.34, 1.0, 0.60);
    cairo_curve_to(cr, 1.0, 0.78, 0.86, 0.87, 0.72, 0.87);
    cairo_curve_to(cr, 0.63, 0.87, 0.56, 0.83, 0.53, 0.76);
    // The stem belongs to the same outline: down its right side, along the base and up its left
    // side.
    cairo_curve_to(cr, 0.55, 0.88, 0.61, 0.95, 0.72, 0.99);
    cairo_line_to(cr, 0.28, 0.99);
    cairo_curve_to(cr, 0.39, 0.95, 0.45, 0.88, 0.47, 0.76);
    cairo_curve_to(cr, 0.44, 0.83, 0.37, 0.87, 0.28, 0.87);
    cairo_curve_to(cr, 0.14, 0.87, 0.0, 0.78, 0.0, 0.60);
    cairo_curve_to(cr, 0.0, 0.34, 0.38, 0.20, 0.5, 0.02);
    cairo_close_path(cr);
}

void unitHeart(cairo_t* cr) {
    cairo_move_to(cr, 0.5, 0.95);
    cairo_curve_to(cr, 0.36, 0.80, 0.0, 0.60, 0.0, 0.32);
    cairo_curve_to(cr, 0.0, 0.13, 0.13, 0.04, 0.27, 0.04);
    cairo_curve_to(cr, 0.39, 0.04, 0.47, 0.11, 0.5, 0.21);
    cairo_curve_to(cr, 0.53, 0.11, 0.61, 0.04, 0.73, 0.04);
    cairo_curve_to(cr, 0.87, 0.04, 1.0, 0.13, 1.0, 0.32);
    cairo_curve_to(cr, 1.0, 0.60, 0.64, 0.80, 0.5, 0.95);
    cairo_close_path(cr);
}

void unitClub(cairo_t* cr) {
    const double r = 0.215;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5, 0.25, r, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.235, 0.60, r, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.765, 0.60, r, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // This disc joins the lobes. The upper and lower lobe centres are about 0.44 apart, more than
    // two radii of 0.215, so they do not touch, but each overlaps the disc.
    cairo_arc(cr, 0.5, 0.52, 0.14, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_move_to(cr, 0.535, 0.58);
    cairo_curve_to(cr, 0.55, 0.80, 0.60, 0.93, 0.72, 0.99);
    cairo_line_to(cr, 0.28, 0.99);
    cairo_curve_to(cr, 0.40, 0.93, 0.45, 0.80, 0.465, 0.58);
    cairo_close_path(cr);
}

void unitDiamond(cairo_t* cr) {
    cairo_move_to(cr, 0.5, 0.0);
    cairo_curve_to(cr, 0.60, 0.17, 0.72, 0.33, 0.88, 0.5);
    cairo_curve_to(cr, 0.72, 0.67, 0.60, 0.83, 0.5, 1.0);
    cairo_curve_to(cr, 0.40, 0.83, 0.28, 0.67, 0.12, 0.5);
    cairo_curve_to(cr, 0.28, 0.33, 0.40, 0.17, 0.5, 0.0);
    cairo_close_path(cr);
}

}  // namespace

// Maps the unit square onto the target square and draws there; a number outside 1 to 3 gives the
// diamond. It keeps any path already begun, which lets suitDamask collect many suits for one fill.
void suitPath(cairo_t* cr, int suit, double x, double y, double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size, size);
    switch (suit) {
        case 1: unitSpade(cr); break;
        case 2: unitHeart(cr); break;
        case 3: unitClub(cr); break;
        default: unitDiamond(cr); break;
    }
    cairo_restore(cr);
}

void fillSuit(cairo_t* cr, int suit, double x, double y, double size, Rgb c, double alpha) {
    cairo_save(cr);
    // Drops any unfinished path of the caller, which would otherwise be filled along with the
    // suit.
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    suitPath(cr, suit, x, y, size);
    setColor(cr, c, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starts at the top, since y points down, and turns by pi / points per vertex: 36 degrees
        // for five points, alternating between outer and inner radius. The rotation is in radians.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        double px = cx + r * std::cos(a), py = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

namespace {

// The rank font is read straight from its file through FreeType, so the glyphs do not depend on
// what the font configuration of the build machine would pick.
constexpr const char* FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Fonts {
    FT_Library lib = nullptr;
    cairo_font_face_t* face = nullptr;
    // Set before loading starts, so a failed attempt is neither repeated nor reported again.
    bool tried = false;
};
Fonts& fonts() {
    static Fonts f;
    return f;
}

// Cairo identifies user data by the key's address, so the contents do not matter.
const cairo_user_data_key_t FT_FACE_KEY{};

// Loads the font on the first call and returns the stored face afterwards. Null means loading
// failed or the font was released, and beginRankText then selects the default sans-serif.
cairo_font_face_t* rankFont() {
    Fonts& f = fonts();
    if (f.tried) return f.face;
    f.tried = true;
    FT_Face ft = nullptr;
    if (FT_Init_FreeType(&f.lib) != 0 || FT_New_Face(f.lib, FONT_FILE, 0, &ft) != 0) {
        std::fprintf(stderr, "assetgen: cannot load %s, using the default sans-serif font\n", FONT_FILE);
        return nullptr;
    }
    f.face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    // Cairo may keep the face past our reference; the FreeType face goes when cairo lets it go.
    cairo_font_face_set_user_data(f.face, &FT_FACE_KEY, ft, [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); });
    return f.face;
}

}  // namespace

// The order matters: our reference goes first, then cairo's caches, which may hold the last one
// and so trigger FT_Done_Face, and the FreeType library last, because it must outlive its faces.
// Surfaces and contexts must be gone before the cairo reset. Since `tried` stays true, later text
// would use the fallback font.
void releaseFonts() {
    Fonts& f = fonts();
    if (f.face) cairo_font_face_destroy(f.face);
    f.face = nullptr;
    cairo_debug_reset_static_data();
    if (f.lib) FT_Done_FreeType(f.lib);
    f.lib = nullptr;
}

// Saves the context and selects the rank font at size 100; `cap` gets the extents of "H".
static void beginRankText(cairo_t* cr, cairo_text_extents_t& cap) {
    // The caller must issue the matching cairo_restore after adding its text.
    cairo_save(cr);
    if (cairo_font_face_t* face = rankFont())
        cairo_set_font_face(cr, face);
    else
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 100.0);
    cairo_text_extents(cr, "H", &cap);
}

void fittedText(cairo_t* cr, const std::string& text, double cx, double baseline, double capHeight,
                double maxWidth) {
    cairo_text_extents_t cap;
    beginRankText(cr, cap);
    // The bearing is negative for ink above the baseline. If "H" rose 73 units, a cap height of 38
    // would give 38 / 73, about 0.52; the lower limit of 1 avoids dividing by zero.
    double scale = capHeight / std::max(1.0, -cap.y_bearing);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    double sx = scale;
    // Only the horizontal scale shrinks, so squeezed text keeps its height.
    if (ext.width * sx > maxWidth) sx = maxWidth / ext.width;
    // Centres the ink rather than the advance width, so the space beside the glyphs does not push
    // the text off cx.
    cairo_translate(cr, cx - (ext.x_bearing + ext.width / 2) * sx, baseline);
    cairo_scale(cr, sx, scale);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, text.c_str());
    cairo_restore(cr);
}

void indexText(cairo_t* cr, const std::string& text, double cx, double baseline, double capHeight,
               double maxWidth) {
    cairo_text_extents_t cap;
    beginRankText(cr, cap);
    const double scale = capHeight / std::max(1.0, -cap.y_bearing);
    const double gap = -cap.y_bearing * 0.07;
    // Each character's ink box, set side by side with a small gap (font units at size 100).
    std::vector<cairo_text_extents_t> ext(text.size());
    double width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Takes one byte at a time, so the text must consist of single-byte characters, as the
        // rank labels do.
        cairo_text_extents(cr, text.substr(i, 1).c_str(), &ext[i]);
        width += ext[i].width + (i ? gap : 0);
    }
    const double sx = std::min(scale, maxWidth / std::max(1.0, width));
    double x = -width / 2;
    for (size_t i = 0; i < text.size(); ++i) {
        // Saved for each character, as the shift and scale would otherwise pile up.
        cairo_save(cr);
        cairo_translate(cr, cx, baseline);
        cairo_scale(cr, sx, scale);
        // Puts the left edge of the ink at x. With ink widths 40 and 60 and a gap of 5 the total
        // is 105, so the characters begin at -52.5 and -7.5 and the text ends at 52.5.
        cairo_move_to(cr, x - ext[i].x_bearing, 0);
        cairo_text_path(cr, text.substr(i, 1).c_str());
        cairo_restore(cr);
        x += ext[i].width + gap;
    }
    cairo_restore(cr);
}

// Averages along rows and then columns, three times over. Cairo's colours are premultiplied by
// alpha, so the four channels can be averaged separately.
void blur(cairo_surface_t* s, int radius) {
    if (radius < 1) return;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<int> line(std::max(w, h) * 4);
    std::vector<int> out(std::max(w, h) * 4);
    auto pass = [&](int n, auto at) {
        // Sliding box sum along one line of n pixels, edges clamped.
        for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += line[std::clamp(i, 0, n - 1) * 4 + c];
            for (int i = 0; i < n; ++i) {
                out[i * 4 + c] = sum / (2 * radius + 1);
                // Adds the pixel entering the window and removes the one leaving it, so the cost
                // does not grow with the radius. With radius 1 the values 0, 0, 255, 0 become 0,
                // 85, 85, 85.
                sum += line[std::min(i + radius + 1, n - 1) * 4 + c] - line[std::max(i - radius, 0) * 4 + c];
            }
        }
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c) *at(i, c) = static_cast<unsigned char>(out[i * 4 + c]);
    };
    for (int p = 0; p < 3; ++p) {
        for (int y = 0; y < h; ++y) {
            // Tells pass where pixel i of this line is stored, so the same code serves rows and
            // columns. The line is copied first because the results overwrite it.
            auto at = [&](int i, int c) { return data + y * stride + i * 4 + c; };
            for (int i = 0; i < w; ++i)
                for (int c = 0; c < 4; ++c) line[i * 4 + c] = *at(i, c);
            pass(w, at);
        }
        for (int x = 0; x < w; ++x) {
            auto at = [&](int i, int c) { return data + i * stride + x * 4 + c; };
            for (int i = 0; i < h; ++i)
                for (int c = 0; c < 4; ++c) line[i * 4 + c] = *at(i, c);
            pass(h, at);
        }
    }
    cairo_surface_mark_dirty(s);
}

}  // namespace AssetGen
