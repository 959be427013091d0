/*
 * Sets up the Pango context that text layout shares and maps requested face names to installed
 * families. Both are built on first use and kept until the program ends; the first face lookup
 * also creates the context, because the family list comes from its font map.
 */
#include "runtime/text/FontFaces.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "runtime/text/TextFormat.h"

namespace rt::text {

namespace {

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // UTF-8 bytes can be in a signed char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::map<std::string, std::string> installedFamilies() {
    std::map<std::string, std::string> byLowerName;
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_context_get_font_map(sharedPangoContext()), &families, &count);
    for (int i = 0; i < count; ++i) {
        std::string name = pango_font_family_get_name(families[i]);
        // When names differ only in case, emplace keeps the first one listed.
        byLowerName.emplace(lower(name), name);
    }
    // Frees the array alone; the families in it belong to the font map.
    g_free(families);
    return byLowerName;
}

}  // namespace

PangoContext* sharedPangoContext() {
    static PangoContext* context = [] {
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        // Glyphs may sit at fractional positions; rounding them would make advances depend on the
        // pixel scale. Callers borrow the context and must not unref it.
        pango_context_set_round_glyph_positions(c, FALSE);
        return c;
    }();
    return context;
}

const std::string& resolveFontFace(const std::string& face) {
    // Read once, so fonts installed while the program runs are not found. The returned reference
    // stays valid because both statics outlive the call.
    static const std::map<std::string, std::string> families = installedFamilies();
    static const std::string fallback = kDefaultFontFace;
    auto it = families.find(lower(face));
    return it == families.end() ? fallback : it->second;
}

}  // namespace rt::text
