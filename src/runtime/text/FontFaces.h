#pragma once

#include <pango/pango.h>

#include <string>

namespace rt::text {

// One Pango context for all text fields: metrics without hinting, so that a layout measured
// once draws the same at every pixel scale.
PangoContext* sharedPangoContext();

// The installed family for a face a field asks for; unknown faces (and the classic device
// names such as "_sans") fall back to the game's Japanese Gothic.
const std::string& resolveFontFace(const std::string& face);

}  // namespace rt::text
