#pragma once

#include <string>
#include <string_view>

#include "runtime/text/FormattedText.h"

namespace rt {

// The markup subset text fields understand: <font color size face>, <b>, <br>, <p align>, in
// either case with either quote style, and the entities &lt; &gt; &amp; &quot; &apos; (plus
// numeric ones). Unknown tags are skipped; "\r" and "\n" in the markup break lines.
FormattedText parseHtmlText(std::string_view html, const CharFormat& base);

// The classic form that code reads back: one <P ALIGN="..."> per paragraph, each run of one
// format a <FONT FACE SIZE COLOR> element, bold runs wrapped in <B> inside it.
std::string writeHtmlText(const FormattedText& text, const CharFormat& trailing);

}  // namespace rt
