/*
 * Lays out an HTML page with litehtml and serves as the container litehtml calls back into,
 * measuring text with Pango and drawing with Cairo. Construction parses the page, gathers the
 * addresses of the pictures it wants and lays it out; each picture handed to setPicture lays it
 * out again. Drawing and taps go through the document, which calls back here for text,
 * backgrounds, borders and clicked links. A page over the work limit keeps no document, and
 * drawing or tapping it does nothing.
 */
#include "platform/web/HtmlPage.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "platform/web/LayoutWork.h"
#include "platform/web/TableSpans.h"
#include "platform/web/WebAddress.h"

namespace platform {

namespace {

// Elements laid out, as layoutWithin counts them, past which a page is not shown: the game's
// advert pages count a few hundred, a page of tables nested a dozen deep a few million.
constexpr std::size_t kMaxLayoutWork = 1'000'000;

// The defaults every page starts from: the usual block elements, hidden head matter, headings,
// lists and tables, links blue and underlined.
constexpr const char* kMasterCss = R"(
html, body, div, p, h1, h2, h3, h4, h5, h6, ul, ol, dl, dt, dd, blockquote, pre, form, fieldset,
address, center, header, footer, nav, section, article, aside, main, figure, hr { display: block; }
head, script, style, title, meta, link, noscript, template, base { display: none; }
body { margin: 8px; }
p, blockquote, ul, ol, dl, pre, figure { margin-top: 1em; margin-bottom: 1em; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4, h5, h6 { margin: 1.33em 0; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
a { color: #0645AD; text-decoration: underline; }
img { display: inline-block; }
br { display: block; }
center { text-align: center; }
pre { white-space: pre; font-family: monospace; }
ul, ol { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
hr { border: 1px solid #888888; margin: 0.5em 0; }
table { display: table; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; }
)";

double channel(litehtml::byte value) { return value / 255.0; }

void setColour(cairo_t* cr, const litehtml::web_color& c) {
    cairo_set_source_rgba(cr, channel(c.red), channel(c.green), channel(c.blue), channel(c.alpha));
}

// Just adds the outline to the current path; the caller decides whether to clip to it or fill it.
// The horizontal radius of each corner serves for both directions.
void roundedRectangle(cairo_t* cr, const litehtml::position& p, const litehtml::border_radiuses& r) {
    const double x = p.x, y = p.y, w = p.width, h = p.height;
    // Radii are held to half of each side so that neighbouring arcs cannot overlap: a radius of 30
    // on a box 40 wide and 100 high becomes 20.
    const double tl = std::min({double(r.top_left_x), w / 2, h / 2}),
                 tr = std::min({double(r.top_right_x), w / 2, h / 2});
    const double br = std::min({double(r.bottom_right_x), w / 2, h / 2});
    const double bl = std::min({double(r.bottom_left_x), w / 2, h / 2});
    if (tl <= 0 && tr <= 0 && br <= 0 && bl <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Without a new sub-path Cairo would draw a line from the current point to the start of the
    // first arc.
    cairo_new_sub_path(cr);
    // The arcs run clockwise from the top right corner, and Cairo joins each to the next with a
    // straight edge.
    cairo_arc(cr, x + w - tr, y + tr, tr, -M_PI / 2, 0);
    cairo_arc(cr, x + w - br, y + h - br, br, 0, M_PI / 2);
    cairo_arc(cr, x + bl, y + h - bl, bl, M_PI / 2, M_PI);
    cairo_arc(cr, x + tl, y + tl, tl, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace

// A font made for litehtml. The page owns it, and its address is the handle litehtml passes back,
// so it must stay in place until delete_font.
struct HtmlPage::Font {
    PangoFontDescription* description = nullptr;
    unsigned decoration = 0;
    litehtml::font_metrics metrics;
    ~Font() { pango_font_description_free(description); }
};

// The Pango context and the measuring layout come before the document, because parsing already
// calls create_font, which needs them. Width and height are raised to at least 1.
HtmlPage::HtmlPage(const std::string& html, std::string baseUrl, int width, int height)
    : baseUrl_(std::move(baseUrl)), width_(std::max(1, width)), height_(std::max(1, height)) {
    pango_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
    measure_ = pango_layout_new(pango_);
    context_ = std::make_unique<litehtml::context>();
    // The defaults have to be in the context before the document is created, as styles are applied
    // while it is built.
    context_->load_master_stylesheet(kMasterCss);
    document_ = litehtml::document::createFromUTF8(withTableSpansInRange(html).c_str(), this, context_.get());
    // A page whose layout would take minutes (tables nested deep) is not shown: as one that did
    // not load, it has no title.
    if (document_ && !layoutWithin(document_->root(), kMaxLayoutWork)) {
        document_.reset();
        // Parsing has already filled in the title and the picture addresses through the callbacks,
        // so both are emptied along with the document.
        title_.clear();
        pictures_.clear();
    }
    layout();
}

// The order matters: delete_font works on fonts_, so the document has to go while that list still
// exists.
HtmlPage::~HtmlPage() {
    // The document hands its fonts back as it goes.
    document_.reset();
    fonts_.clear();
    g_object_unref(measure_);
    g_object_unref(pango_);
}

// The address must be in the resolved form that load_image noted, or the lookups will not find the
// picture. A null picture may be stored and then counts as having no size.
void HtmlPage::setPicture(const std::string& address, SurfacePtr picture) {
    loaded_[address] = std::move(picture);
    // The picture's size can move everything around it, so the whole page is laid out again.
    layout();
}

void HtmlPage::resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Layout is the costly part, so an unchanged size skips it.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    layout();
}

void HtmlPage::layout() {
    // Just the width is passed on; the height serves for clipping, the client rectangle and the
    // media features.
    if (document_) document_->render(width_);
}

void HtmlPage::draw(cairo_t* cr) {
    if (!document_) return;
    // Save and restore keep the page's clip from staying on the caller's context.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_clip(cr);
    const litehtml::position clip(0, 0, width_, height_);
    // The Cairo context travels through litehtml as a plain integer handle, which the drawing
    // callbacks cast back.
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
    cairo_restore(cr);
}

// Replays a tap as hover, press and release, since litehtml works with the element under the
// pointer. If that is a link, on_anchor_click stores its address in clicked_ before the calls
// return. The redraw areas are not used.
std::optional<std::string> HtmlPage::tap(int x, int y) {
    if (!document_) return std::nullopt;
    clicked_.reset();
    litehtml::position::vector redraw;
    document_->on_mouse_over(x, y, x, y, redraw);
    document_->on_lbutton_down(x, y, x, y, redraw);
    document_->on_lbutton_up(x, y, x, y, redraw);
    // Hands the address over and clears it in one step, so a link is returned once.
    return std::exchange(clicked_, std::nullopt);
}

// Each cairo_clip narrows the one before, so what remains is the area common to all stacked clips.
// Callers save the context first, as a clip can be undone just by restoring.
void HtmlPage::applyClip(cairo_t* cr) const {
    for (const litehtml::position& c : clips_) {
        cairo_rectangle(cr, c.x, c.y, c.width, c.height);
        cairo_clip(cr);
    }
}

// Loading, measuring and drawing all build their picture key here, which is what makes the keys
// match. Without a base from litehtml the page's own base is used.
std::string HtmlPage::address(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) const {
    const std::string reference = src ? src : "";
    const std::string base = baseurl && *baseurl ? baseurl : baseUrl_;
    // A data address carries its content in itself and has nothing to resolve.
    if (reference.compare(0, 5, "data:") == 0) return reference;
    return web_address::resolve(base, reference);
}

litehtml::uint_ptr HtmlPage::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                         litehtml::font_style italic, unsigned int decoration,
                                         litehtml::font_metrics* fm) {
    auto font = std::make_unique<Font>();
    // CSS lists families with commas and quotes; Pango wants commas alone.
    std::string families = faceName ? faceName : "";
    families.erase(std::remove(families.begin(), families.end(), '"'), families.end());
    families.erase(std::remove(families.begin(), families.end(), '\''), families.end());
    font->description = pango_font_description_new();
    pango_font_description_set_family(font->description, families.empty() ? "sans-serif" : families.c_str());
    // An absolute size is in pixels rather than points, counted in Pango units: 16 becomes 16 *
    // 1024. A size of zero or less is raised to 1.
    pango_font_description_set_absolute_size(font->description, std::max(1, size) * PANGO_SCALE);
    pango_font_description_set_weight(font->description, static_cast<PangoWeight>(std::clamp(weight, 100, 1000)));
    pango_font_description_set_style(font->description,
                                     italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    font->decoration = decoration;
    PangoFontMetrics* metrics = pango_context_get_metrics(pango_, font->description, nullptr);
    font->metrics.ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics));
    font->metrics.descent = PANGO_PIXELS(pango_font_metrics_get_descent(metrics));
    font->metrics.height = font->metrics.ascent + font->metrics.descent;
    // The x-height is estimated as half the ascent: an ascent of 14 gives 7.
    font->metrics.x_height = std::max(1, font->metrics.ascent / 2);
    pango_font_metrics_unref(metrics);
    // litehtml lays lines out with the same numbers draw_text later uses to find the baseline.
    if (fm) *fm = font->metrics;
    fonts_.push_back(std::move(font));
    return reinterpret_cast<litehtml::uint_ptr>(fonts_.back().get());
}

// The font is found by its address, and erasing it frees its Pango description too. An unknown
// handle removes nothing.
void HtmlPage::delete_font(litehtml::uint_ptr hFont) {
    const auto* font = reinterpret_cast<const Font*>(hFont);
    fonts_.erase(std::remove_if(fonts_.begin(), fonts_.end(), [font](const auto& f) { return f.get() == font; }),
                 fonts_.end());
}

int HtmlPage::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    const auto* font = reinterpret_cast<const Font*>(hFont);
    if (!font || !text) return 0;
    // The one measuring layout is shared with draw_text, so font and text are set afresh at each
    // use.
    pango_layout_set_font_description(measure_, font->description);
    pango_layout_set_text(measure_, text, -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(measure_, &width, &height);
    return width;
}

void HtmlPage::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                         litehtml::web_color color, const litehtml::position& pos) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    const auto* font = reinterpret_cast<const Font*>(hFont);
    if (!font || !text) return;
    cairo_save(cr);
    applyClip(cr);
    pango_layout_set_font_description(measure_, font->description);
    pango_layout_set_text(measure_, text, -1);
    // The baseline is derived from the bottom of the box. Pango draws from the top of its layout,
    // so the layout's own baseline is taken off again: with a bottom of 120 and a descent of 4 the
    // baseline is 116, and a layout baseline of 15 starts the drawing at 101. This keeps text
    // level even when a substitute font has a different ascent.
    const double baseline = pos.bottom() - font->metrics.descent;
    cairo_move_to(cr, pos.x, baseline - PANGO_PIXELS(pango_layout_get_baseline(measure_)));
    setColour(cr, color);
    pango_cairo_show_layout(cr, measure_);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(measure_, &width, &height);
    // Decoration lines grow with the font but are at least one pixel thick: a font height of 28
    // gives 2.
    const double line = std::max(1.0, font->metrics.height / 14.0);
    auto rule = [&](double y) {
        cairo_rectangle(cr, pos.x, y, width, line);
        cairo_fill(cr);
    };
    if (font->decoration & litehtml::font_decoration_underline) rule(baseline + line);
    if (font->decoration & litehtml::font_decoration_linethrough) rule(baseline - font->metrics.x_height / 2.0);
    if (font->decoration & litehtml::font_decoration_overline) rule(baseline - font->metrics.ascent);
    cairo_restore(cr);
}

// Whole-number arithmetic at 96 pixels to 72 points: 12 points give 16, and 10 give 13.
int HtmlPage::pt_to_px(int pt) const { return pt * 96 / 72; }
int HtmlPage::get_default_font_size() const { return 16; }
const litehtml::tchar_t* HtmlPage::get_default_font_name() const { return "sans-serif"; }

void HtmlPage::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    cairo_save(cr);
    applyClip(cr);
    setColour(cr, marker.color);
    // The marker takes 0.6 of the box's shorter side, with that side counted as at least 2: a box
    // of 10 by 10 gives a size of 6, centred in it.
    const double size = std::max(2, std::min(marker.pos.width, marker.pos.height)) * 0.6;
    const double cx = marker.pos.x + marker.pos.width / 2.0, cy = marker.pos.y + marker.pos.height / 2.0;
    if (marker.marker_type == litehtml::list_style_type_square) {
        cairo_rectangle(cr, cx - size / 2, cy - size / 2, size, size);
    } else {
        cairo_arc(cr, cx, cy, size / 2, 0, 2 * M_PI);
    }
    // A circle is drawn as an outline, the other types are filled.
    if (marker.marker_type == litehtml::list_style_type_circle)
        cairo_stroke(cr);
    else
        cairo_fill(cr);
    cairo_restore(cr);
}

// Nothing is fetched here; the address is noted, and the picture itself arrives later through
// setPicture.
void HtmlPage::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    if (src && *src) pictures_.insert(address(src, baseurl));
}

void HtmlPage::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) {
    auto it = loaded_.find(address(src, baseurl));
    // A picture that has not arrived reports a size of zero, until setPicture brings it and lays
    // the page out again.
    if (it == loaded_.end() || !it->second) {
        sz.width = sz.height = 0;
        return;
    }
    sz.width = cairo_image_surface_get_width(it->second.get());
    sz.height = cairo_image_surface_get_height(it->second.get());
}

void HtmlPage::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    cairo_save(cr);
    applyClip(cr);
    // Clipping to the rounded box first cuts both the colour and the picture off at the corners.
    roundedRectangle(cr, bg.clip_box, bg.border_radius);
    cairo_clip(cr);
    if (bg.color.alpha > 0) {
        setColour(cr, bg.color);
        cairo_paint(cr);
    }
    auto it = bg.image.empty() ? loaded_.end() : loaded_.find(address(bg.image.c_str(), bg.baseurl.c_str()));
    // The size checks also keep the inverse scales below from dividing by zero.
    if (it != loaded_.end() && it->second && bg.image_size.width > 0 && bg.image_size.height > 0) {
        cairo_surface_t* picture = it->second.get();
        const double sx = double(bg.image_size.width) / cairo_image_surface_get_width(picture);
        const double sy = double(bg.image_size.height) / cairo_image_surface_get_height(picture);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture);
        cairo_matrix_t m;
        // A pattern matrix maps from the page to the picture, hence the inverse scale and the
        // negative offset. A picture 100 wide shown at 50 has an sx of 0.5, so a point 10 to the
        // right of its left edge reads the picture at 20.
        cairo_matrix_init_scale(&m, 1 / sx, 1 / sy);
        cairo_matrix_translate(&m, -bg.position_x, -bg.position_y);
        cairo_pattern_set_matrix(pattern, &m);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        const bool repeat = bg.repeat != litehtml::background_repeat_no_repeat;
        cairo_pattern_set_extend(pattern, repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_NONE);
        cairo_set_source(cr, pattern);
        if (repeat)
            cairo_paint(cr);
        else {
            cairo_rectangle(cr, bg.position_x, bg.position_y, bg.image_size.width, bg.image_size.height);
            cairo_fill(cr);
        }
        // The context holds its own reference to the pattern while it is the source, so this one
        // can be given up.
        cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr);
}

// Each visible side is a filled strip lying inside the box. Left and right come last and run the
// full height, so their colour wins at the corners.
void HtmlPage::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& p,
                            bool) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    auto visible = [](const litehtml::border& b) {
        return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
    };
    cairo_save(cr);
    applyClip(cr);
    auto side = [&](const litehtml::border& b, double x, double y, double w, double h) {
        if (!visible(b)) return;
        setColour(cr, b.color);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    };
    side(borders.top, p.x, p.y, p.width, borders.top.width);
    side(borders.bottom, p.x, p.bottom() - borders.bottom.width, p.width, borders.bottom.width);
    side(borders.left, p.x, p.y, borders.left.width, p.height);
    // The strip is measured back from the far edge: a right edge at 110 and a width of 2 start it
    // at 108.
    side(borders.right, p.right() - borders.right.width, p.y, borders.right.width, p.height);
    cairo_restore(cr);
}

void HtmlPage::set_caption(const litehtml::tchar_t* caption) { title_ = caption ? caption : ""; }
void HtmlPage::set_base_url(const litehtml::tchar_t* base_url) {
    // The new base is resolved against the current one, so it may itself be relative. Addresses
    // worked out afterwards without a base of their own use it.
    if (base_url && *base_url) baseUrl_ = web_address::resolve(baseUrl_, base_url);
}
// Style sheets from other addresses are not fetched: ad pages carry their styles inline.
void HtmlPage::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}
void HtmlPage::import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) {}

void HtmlPage::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
    // The address is just stored; tap, which is still running, returns it.
    if (url && *url) clicked_ = address(url, nullptr);
}

void HtmlPage::set_cursor(const litehtml::tchar_t*) {}

void HtmlPage::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    // ASCII only: Japanese text has no case.
    auto each = [&](int (*fn)(int)) {
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters, and changing one would break
        // its character. The unsigned casts are needed because toupper and tolower are not defined
        // for negative values.
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(fn(static_cast<unsigned char>(c)));
    };
    if (tt == litehtml::text_transform_uppercase)
        each(::toupper);
    else if (tt == litehtml::text_transform_lowercase)
        each(::tolower);
    else if (tt == litehtml::text_transform_capitalize && !text.empty() && static_cast<unsigned char>(text[0]) < 0x80)
        text[0] = static_cast<char>(::toupper(static_cast<unsigned char>(text[0])));
}

// This call brings no drawing context, so the rectangle is stacked here and each drawing callback
// applies the stack itself. Corner radii are not taken into account.
void HtmlPage::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) {
    clips_.push_back(pos);
}

void HtmlPage::del_clip() {
    // Clips come off in reverse order, the latest first; with none left the call does nothing.
    if (!clips_.empty()) clips_.pop_back();
}

void HtmlPage::get_client_rect(litehtml::position& client) const { client = litehtml::position(0, 0, width_, height_); }

std::shared_ptr<litehtml::element> HtmlPage::create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                            const std::shared_ptr<litehtml::document>&) {
    // A null result tells litehtml to create its own element for the tag.
    return nullptr;
}

void HtmlPage::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    // The page's own size stands for the device too, so style rules that ask for either get the
    // same answer.
    media.width = media.device_width = width_;
    media.height = media.device_height = height_;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void HtmlPage::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "ja";
    culture = "ja-JP";
}

}  // namespace platform
