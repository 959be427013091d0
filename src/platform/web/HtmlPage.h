#pragma once

#include <cairo.h>

#include <litehtml/litehtml.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/web/ImageDecoder.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace platform {

// One parsed page: litehtml lays it out, this draws it with Cairo and Pango and keeps what the
// page asked for (its title, its pictures, the link tapped). It fetches nothing itself: the web
// view loads the pictures it lists and hands them back.
//
//   HtmlPage page(html, "http://host/ad/x.php", 640, 100);
//   page.draw(cr);                      // at the origin, clipped to the page's view port
//   std::optional<std::string> link = page.tap(12, 40);
class HtmlPage final : private litehtml::document_container {
public:
    HtmlPage(const std::string& html, std::string baseUrl, int width, int height);
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    const std::string& title() const { return title_; }
    // Full addresses of the pictures the page uses, each once.
    const std::set<std::string>& pictures() const { return pictures_; }
    // A picture has arrived (null: it failed); the page is laid out again.
    void setPicture(const std::string& address, SurfacePtr picture);

    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Draws the page with its top-left corner at the current origin of `cr`.
    void draw(cairo_t* cr);
    // A press and release at a page point: the full address of the link there, if any.
    std::optional<std::string> tap(int x, int y);

private:
    struct Font;

    void layout();
    void applyClip(cairo_t* cr) const;

    // litehtml::document_container
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

    std::string address(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) const;

    std::string baseUrl_;
    int width_;
    int height_;
    std::string title_;
    std::set<std::string> pictures_;
    std::map<std::string, SurfacePtr> loaded_;
    std::vector<litehtml::position> clips_;
    std::optional<std::string> clicked_;
    PangoContext* pango_ = nullptr;
    PangoLayout* measure_ = nullptr;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::unique_ptr<litehtml::context> context_;
    litehtml::document::ptr document_;
};

}  // namespace platform
