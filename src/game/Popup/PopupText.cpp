/*
 * Recolours or strips the colour tags of story texts by plain string replacement, without parsing
 * any HTML.
 */
#include "Popup/PopupText.h"

#include "lib/KUtil.h"
#include "lib/Pro.h"

namespace {

std::string pinkTag() { return std::string("<font color='") + PopupText::PINK + "'>"; }

}  // namespace

std::string PopupText::storyHtml(std::string_view text) {
    std::string html = KUtil::xReplace(text, Pro::COLOR_MARKER, pinkTag());
    // colorCodeBack gives way to an opening tag here; colorCodeFront is left in the text
    // untouched.
    return KUtil::xReplace(html, Pro::colorCodeBack(), pinkTag());
}

std::string PopupText::withoutColour(std::string_view text) {
    std::string plain = KUtil::xReplace(text, Pro::colorCodeBack(), "");
    plain = KUtil::xReplace(plain, Pro::COLOR_MARKER, "");
    return KUtil::xReplace(plain, Pro::colorCodeFront(), "");
}
