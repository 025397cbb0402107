/*
 * Turns the argument list into an Options value in one pass, then checks the one rule that spans
 * two options. The first error ends the pass and is returned as text, so callers must test `error`
 * before using the options. The two number parsers are strict about the whole string and are
 * shared with the script commands.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace App {

bool ParseIntArg(const std::string& s, int& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    // Requiring the parse to end at the last character rejects "12x". In that case `out` has
    // already been set to 12, so use it only after a true result.
    return !s.empty() && ec == std::errc() && p == e;
}

bool ParseFloatArg(const std::string& s, float& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    float v = 0;
    auto [p, ec] = std::from_chars(b, e, v, std::chars_format::general);
    // The general format still accepts "inf" and "nan", which the finite test turns away. `out`
    // changes only on success.
    if (s.empty() || ec != std::errc() || p != e || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string UsageText() {
    return "usage: solitaire [--headless] [--data-dir DIR] [--assets DIR] [--script FILE|-]\n"
           "                 [--size W H] [--safe-area L T R B] [--dpi N] [--check-assets]\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto need = [&](size_t i, size_t n) {
        // With three arguments and "--dpi" at index 2, 2 + 1 reaches the size 3, so the value is
        // missing.
        if (i + n >= args.size()) {
            r.error = args[i] + " needs " + std::to_string(n) + (n == 1 ? " value" : " values");
            return false;
        }
        return true;
    };
    // Index 0 is the program's name. A repeated option overwrites the earlier value.
    for (size_t i = 1; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--check-assets") {
            o.checkAssets = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir" || a == "--assets" || a == "--script") {
            if (!need(i, 1)) break;
            // `a` still refers to the option's own entry after `i` moves on to the value.
            const std::string& v = args[++i];
            if (v.empty()) {
                r.error = a + " needs a non-empty value";
                break;
            }
            (a == "--data-dir" ? o.dataDir : a == "--assets" ? o.assetsDir : o.scriptPath) = v;
        } else if (a == "--size") {
            if (!need(i, 2)) break;
            int w = 0, h = 0;
            if (!ParseIntArg(args[i + 1], w) || !ParseIntArg(args[i + 2], h) || w < 64 || h < 64 || w > 8192 ||
                h > 8192) {
                r.error = "--size needs two whole numbers from 64 to 8192";
                break;
            }
            o.width = w;
            o.height = h;
            i += 2;
        } else if (a == "--safe-area") {
            if (!need(i, 4)) break;
            std::vector<int> v(4);
            for (int k = 0; k < 4; ++k) {
                if (!ParseIntArg(args[i + 1 + k], v[k]) || v[k] < 0 || v[k] > 4096) {
                    r.error = "--safe-area needs four whole numbers of pixels (left top right bottom)";
                    break;
                }
            }
            // The break above leaves only the inner loop; this one ends the whole pass.
            if (!r.error.empty()) break;
            o.safeArea = v;
            i += 4;
        } else if (a == "--dpi") {
            if (!need(i, 1)) break;
            float d = 0;
            if (!ParseFloatArg(args[i + 1], d) || d < 0 || d > 2000) {
                r.error = "--dpi needs a number from 0 to 2000";
                break;
            }
            o.dpi = d;
            ++i;
        } else {
            r.error = "unknown option: " + a;
        }
    }
    // Checked after the loop because --size may follow --safe-area. At height 1280, top 600 and
    // bottom 680 add up to the full height and are refused, while 600 and 679 leave one row.
    if (r.error.empty() && o.safeArea) {
        const auto& v = *o.safeArea;
        if (v[0] + v[2] >= o.width || v[1] + v[3] >= o.height)
            r.error = "--safe-area insets must leave some of the " + std::to_string(o.width) + " x " +
                      std::to_string(o.height) + " screen";
    }
    return r;
}

}  // namespace App
