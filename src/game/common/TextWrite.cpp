/*
 * Types queued text into a field as markup, one character per turn. addText fills three parallel
 * arrays (character, colour, size); writeLoop reads them from mojiCnt on, adds each shown
 * character to the last entry of lineArray, and display rebuilds the field from those lines. A
 * second field with the same box and default format does the measuring, so a line is found too
 * long before the target shows it. Colour rules act only on text queued after them, while waits
 * are looked up as writing reaches a character.
 */
#include "common/TextWrite.h"

#include <algorithm>
#include <cstdlib>

#include "common/MyUtil.h"
#include "runtime/TextField.h"
#include "runtime/text/TextFormat.h"
#include "runtime/text/Utf8.h"

namespace {

constexpr std::string_view kProbe = "あ";
constexpr std::string_view kSizeAttribute = "SIZE=\"";
// Enough for any field of the stage; only a field that never overflows reaches it.
constexpr int kMostLines = 500;
// Text closer than this to the field's right edge counts as not fitting.
constexpr double kRightMargin = 3;

char32_t firstCharOf(std::string_view moji) {
    std::u32string chars = rt::text::utf8ToU32(moji);
    return chars.empty() ? U'\0' : chars.front();
}

// The queue holds plain text but the field is given markup, so these three characters would
// otherwise be read as part of that markup.
std::string escaped(char32_t c) {
    switch (c) {
        case U'<': return "&lt;";
        case U'>': return "&gt;";
        case U'&': return "&amp;";
        default: {
            std::string out;
            rt::text::appendUtf8(out, c);
            return out;
        }
    }
}

// "\r\n", a lone "\r" and a lone "\n" are one break each.
std::u32string markLineBreaks(std::u32string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r' || text[i] == U'\n') {
            out.push_back(TextWrite::KAIGYO_MARK);
            if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

// The probe is set and read back to learn what markup the field puts around its text: the part
// before it becomes tag_start, the part after it tag_end. An opening part with SIZE="20" gives a
// default size of 20; without that attribute it stays 0. Lines are measured last because that
// needs both tags and the second field.
TextWrite::TextWrite(std::shared_ptr<rt::TextField> target) : targetTextField(std::move(target)) {
    rt::TextField& field = *targetTextField;
    std::string saved = field.htmlText();
    field.setHtmlText(kProbe);
    std::string probed = field.htmlText();
    size_t at = probed.find(kProbe);
    if (at != std::string::npos) {
        tag_start = probed.substr(0, at);
        tag_end = probed.substr(at + kProbe.size());
    }
    size_t size = tag_start.find(kSizeAttribute);
    if (size != std::string::npos) defFontSize_ = std::atoi(tag_start.c_str() + size + kSizeAttribute.size());
    field.setHtmlText(saved);
    field.setWordWrap(false);

    // The measuring field keeps the box the target has now: one that grew with its text would
    // never report a full line.
    duumyTextField = std::make_shared<rt::TextField>();
    rt::TextField& dummy = *duumyTextField;
    dummy.setWidth(field.fieldWidth());
    dummy.setHeight(field.fieldHeight());
    dummy.setDefaultTextFormat(rt::TextFormat::of(field.defaultTextFormat()));
    dummy.setMultiline(field.multiline());
    dummy.setWordWrap(false);
    lineMax_ = measureLineMax();
}

TextWrite::~TextWrite() = default;

// Adds probe lines until the text is higher than the box: if the fourth overflows, the answer is
// 3. The result is at least 1, since openLine would otherwise drop the line it has just added and
// leave writeNext nothing to append to.
int TextWrite::measureLineMax() const {
    std::string lines(kProbe);
    int fitting = 0;
    while (fitting < kMostLines) {
        duumyTextField->setHtmlText(wrapped(lines));
        if (duumyTextField->textHeight() > duumyTextField->fieldHeight()) break;
        ++fitting;
        lines += "\r";
        lines += kProbe;
    }
    duumyTextField->setText("");
    return std::max(1, fitting);
}

void TextWrite::setWriteSpeed(int sppedFps) { defMachi = std::max(1, sppedFps); }

// Writing does not shorten retArray, so a later text gets its leading break even when the earlier
// one is finished. The three arrays must stay equally long, as they share one index.
void TextWrite::addText(std::string_view text, bool kaigyo) {
    std::u32string added = markLineBreaks(rt::text::utf8ToU32(MyUtil::trim(text)));
    if (kaigyo && !retArray.empty()) added.insert(added.begin(), KAIGYO_MARK);
    size_t begin = retArray.size();
    retArray += added;
    colorMojiArray.resize(retArray.size());
    sizeMojiArray.resize(retArray.size(), 0);
    colourAdded(begin);
}

void TextWrite::colourAdded(size_t begin) {
    for (const ColorRule& rule : colorRules) {
        // Starting at begin leaves earlier text alone, so a word split over two addText calls is
        // not matched. Where words of two rules overlap, the rule added later wins.
        for (size_t start = begin; start < retArray.size(); ++start) {
            if (retArray[start] != rule.word.front()) continue;
            // Pause characters inside the word do not break it; they stay uncoloured.
            std::vector<size_t> matched;
            for (size_t i = start; i < retArray.size() && matched.size() < rule.word.size(); ++i) {
                char32_t c = retArray[i];
                if (c == rule.word[matched.size()]) {
                    matched.push_back(i);
                } else if (!isPause(c)) {
                    break;
                }
            }
            if (matched.size() != rule.word.size()) continue;
            for (size_t i : matched) {
                colorMojiArray[i] = rule.color;
                sizeMojiArray[i] = rule.size;
            }
        }
    }
}

void TextWrite::writeStart() {
    if (startFlg == 1) return;
    startFlg = 1;
    // A zero wait lets the next writeLoop write at once; mojiCnt is kept, so writing goes on
    // behind what is already shown.
    machiCnt = 0;
    machiMax = 0;
}

int TextWrite::writeLoop() {
    if (startFlg == 0) return WRITE_IDLE;
    if (mojiCnt >= retArray.size()) {
        startFlg = 0;
        return WRITE_DONE;
    }
    return writeNext();
}

int TextWrite::writeNext() {
    while (true) {
        // With machiMax 3, two calls only count and the third writes; 0 and 1 both write on the
        // next call.
        if (++machiCnt < machiMax) return WRITE_GOING;
        machiCnt = 0;
        // A pause character at the end of the queue can lead here with nothing left to read.
        if (mojiCnt >= retArray.size()) return WRITE_GOING;  // the next call reports the end
        char32_t moji = retArray[mojiCnt];
        if (moji == KAIGYO_MARK) {
            // The new line is opened only when the next character is written, so two breaks in a
            // row give one new line and no blank one.
            kaiCnt = 0;
            display();
            machiMax = kaiMachiCnt;
            ++mojiCnt;
            return WRITE_GOING;
        }
        if (isPause(moji)) {
            // Going round again counts this call as the first of the new wait. With defMachi 1 and
            // an extra of 10, machiMax is 11 and the next character appears ten calls from now.
            machiMax = waitWith(machiDummyArray.at(moji));
            ++mojiCnt;
            continue;
        }
        if (kaiCnt == 0) openLine();
        std::string line = lineArray.back() + markupOf(mojiCnt);
        // A character too wide for even an empty line is written all the same, or the writer
        // would open new lines for ever.
        if (kaiCnt > 0 && !fitsOnOneLine(line)) {
            // mojiCnt stays, so the same character is tried again on a fresh line: within this
            // call when defMachi is 1, otherwise defMachi - 1 calls later.
            kaiCnt = 0;
            machiMax = defMachi;
            continue;
        }
        lineArray.back() = std::move(line);
        display();
        auto extra = machiArray.find(moji);
        machiMax = waitWith(extra != machiArray.end() ? extra->second : 0);
        ++kaiCnt;
        ++mojiCnt;
        return WRITE_GOING;
    }
}

std::string TextWrite::markupOf(size_t index) const {
    std::string moji = escaped(retArray[index]);
    const std::string& color = colorMojiArray[index];
    if (color.empty()) return moji;
    std::string tag = "<FONT COLOR=\"" + color + "\"";
    if (sizeMojiArray[index] > 0) tag += " SIZE=\"" + std::to_string(sizeMojiArray[index]) + "\"";
    return tag + ">" + moji + "</FONT>";
}

void TextWrite::openLine() {
    lineArray.emplace_back();
    // With lineMax_ 3, the fourth line pushes out the first, which scrolls the text up.
    if (static_cast<int>(lineArray.size()) > lineMax_) lineArray.erase(lineArray.begin());
}

bool TextWrite::fitsOnOneLine(const std::string& lineMarkup) const {
    duumyTextField->setHtmlText(wrapped(lineMarkup));
    return duumyTextField->textWidth() <= duumyTextField->fieldWidth() - kRightMargin;
}

void TextWrite::display() {
    std::string body;
    for (size_t i = 0; i < lineArray.size(); ++i) {
        if (i > 0) body += "\r";
        body += lineArray[i];
    }
    targetTextField->setHtmlText(wrapped(body));
}

void TextWrite::textAllWrite() {
    writeStart();
    while (writeLoop() == WRITE_GOING) {
    }
}

void TextWrite::clearText() {
    targetTextField->setText("");
    duumyTextField->setText("");
    retArray.clear();
    colorMojiArray.clear();
    sizeMojiArray.clear();
    lineArray.clear();
    mojiCnt = 0;
    kaiCnt = 0;
    machiCnt = 0;
    machiMax = 0;
    startFlg = 0;
}

void TextWrite::setColor(std::string_view str, std::string rgb, int fontSize) {
    std::u32string word = rt::text::utf8ToU32(str);
    if (word.empty()) return;
    auto known = std::find_if(colorRules.begin(), colorRules.end(),
                              [&](const ColorRule& r) { return r.word == word; });
    if (known != colorRules.end()) return;
    colorRules.push_back({std::move(word), std::move(rgb), fontSize});
}

void TextWrite::clearColor() { colorRules.clear(); }

void TextWrite::setMachi(std::string_view moji, int machiCnt) { machiArray[firstCharOf(moji)] = machiCnt; }

void TextWrite::setMachiNoDisp(std::string_view moji, int machiCnt) {
    machiDummyArray[firstCharOf(moji)] = machiCnt;
}

void TextWrite::setFontSize(int fontSize) {
    size_t at = tag_start.find(kSizeAttribute);
    if (at == std::string::npos) return;
    size_t from = at + kSizeAttribute.size();
    size_t to = tag_start.find('"', from);
    if (to == std::string::npos) return;
    // All lines share tag_start, so the next display resizes everything shown except characters
    // whose colour rule brings its own size.
    tag_start.replace(from, to - from, std::to_string(fontSize));
}

void TextWrite::setDefaultFontSize() { setFontSize(defFontSize_); }
