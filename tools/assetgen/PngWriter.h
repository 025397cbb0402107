// PNG encoder for cairo image surfaces. Cairo's own writer compresses with fixed, slow settings;
// the large backdrops make that the bulk of the build step, so this one uses a fast zlib level.
#pragma once

#include <cairo.h>

#include <string>

namespace AssetGen {

// Writes RGB when every pixel is opaque, RGBA (straight alpha) otherwise. Returns false and
// fills `error` on failure.
bool writePng(cairo_surface_t* s, const std::string& path, std::string& error);

}  // namespace AssetGen
