#pragma once

#include <string>

namespace rt {
class TextField;
}

// The sharing and link-opening operations the share, LINE and review popups call. None of
// them answers; the popups stay open after each.
class IFShareFront {
public:
    virtual ~IFShareFront() = default;

    // Writes the share message for the text into the field.
    virtual void setShare(rt::TextField& field, const std::string& text) = 0;
    // Puts the field's text on the system clipboard.
    virtual void copyShare(const rt::TextField& field) = 0;
    virtual void _fb_kidou() = 0;
    virtual void _tw_kidou() = 0;
    virtual void _line_kidou() = 0;
    virtual void _line_friend() = 0;
    virtual void _review() = 0;
};
