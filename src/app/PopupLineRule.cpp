#include "PopupLineRule.h"

#include <algorithm>
#include <map>

#include "Popup/PopupText.h"
#include "lib/KUtil.h"
#include "lib/Pro.h"
#include "platform/Files.h"
#include "runtime/Cast.h"
#include "runtime/MovieClip.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"
#include "runtime/text/Utf8.h"
#include "system/text/TextManager.h"

namespace app {
namespace {

using rt::library::AssetProblem;

struct PopupField {
    const char* symbol;
    int frame;
    const char* child;
    const char* file;
    int column;
    const char* text;
};

// The fields the popups put the story's texts in. An answer is shown beside the picture when a
// banner takes the room below it and under the picture otherwise; so is a miss text. A keyword's
// commentary is shown in the select screen's commentary view.
constexpr PopupField kFields[] = {
    {"QuistionText", 1, "questionHonbun", Pro::QUEST_FILE, Pro::QUESTION_Q_MESSAGE, "question"},
    {"AnswerTextSide", 1, "boyaki", Pro::QUEST_FILE, Pro::QUESTION_ANSWER_MESSAGE, "answer"},
    {"AnswerTextWide", 1, "boyaki", Pro::QUEST_FILE, Pro::QUESTION_ANSWER_MESSAGE, "answer"},
    {"MissTextShort", 1, "boyaki", Pro::QUEST_FILE, Pro::QUESTION_MISS_MESSAGE, "miss text"},
    {"MissTextTall", 1, "boyaki", Pro::QUEST_FILE, Pro::QUESTION_MISS_MESSAGE, "miss text"},
    {"HintPages", 3, "hintText", Pro::QUEST_FILE, Pro::QUESTION_HINT_MESSAGE, "hint"},
    {"SelectCommentText", 1, "boyaki", Pro::WORDS_FILE, Pro::WORD_STAGE_COMMENTARY, "commentary"},
};

// How a report names a row: a question by its id as the stage catalogue numbers it (a sub number
// 1 starts the next stage), a keyword by its number.
std::vector<std::string> rowNames(const std::string& file, const std::vector<Pro::Row>& rows) {
    std::vector<std::string> names(rows.size());
    int stage = 0;
    for (size_t row = 1; row < rows.size(); ++row) {
        if (file != Pro::QUEST_FILE) {
            names[row] = "keyword " + std::to_string(row);
            continue;
        }
        std::string sub = rows[row].size() > Pro::QUESTION_QUIZ_NO ? rows[row][Pro::QUESTION_QUIZ_NO] : "";
        if (sub == "1") ++stage;
        names[row] = std::to_string(stage) + "_" + sub;
    }
    return names;
}

int charactersOn(const std::u32string& line) {
    return static_cast<int>(std::count_if(line.begin(), line.end(), [](char32_t c) { return c != U' '; }));
}

}  // namespace

std::vector<PopupLineRule::Orphan> PopupLineRule::orphans(rt::TextField& field, std::string_view catalogueText) {
    // What the popups give the field: line breaks for "return", the colour passages in pink.
    field.setHtmlText(PopupText::storyHtml(KUtil::xReplace(catalogueText, Pro::KAIGYOU_CODE, "\r")));
    std::vector<Orphan> found;
    int line = 1;
    bool wrapped = false;
    for (int i = 0; i < field.numLines(); ++i) {
        std::u32string laid = rt::text::utf8ToU32(field.getLineText(i));
        // A line that ends one of the text's own lines owns its "\r".
        bool endsLine = !laid.empty() && laid.back() == U'\r';
        if (endsLine) laid.pop_back();
        if (wrapped && charactersOn(laid) < MIN_WRAPPED_CHARACTERS) found.push_back({line, rt::text::u32ToUtf8(laid)});
        wrapped = !endsLine;
        if (endsLine) ++line;
    }
    return found;
}

void PopupLineRule::check(const std::filesystem::path& textFolder, std::vector<AssetProblem>& problems) {
    platform::Files files(platform::Files::defaultPrivateStorageDir(), textFolder.parent_path());
    TextManager texts(files);
    Pro catalogue(texts);
    std::map<std::string, std::vector<Pro::Row>> rowsOf;
    for (const auto& f : kFields) {
        if (!rowsOf.count(f.file)) {
            texts.addFile(f.file);
            rowsOf[f.file] = catalogue._textSetVecVecString(f.file);
            if (rowsOf[f.file].size() <= 1)
                notes_ += std::string("no textfile/") + f.file + " yet: its lines wait for it\n";
        }
        const std::vector<Pro::Row>& rows = rowsOf[f.file];
        if (rows.size() <= 1) continue;
        auto holder = rt::as<rt::MovieClip>(library_.create(f.symbol));
        if (holder) holder->gotoAndStop(f.frame);
        auto field = holder ? rt::as<rt::TextField>(holder->getChildByName(f.child)) : nullptr;
        if (!field) {
            problems.push_back({"(library)", f.symbol, f.child,
                                std::string("is no text field on frame ") + std::to_string(f.frame) +
                                    ": the popups show the story's " + f.text + "s in it",
                                0});
            continue;
        }
        ++fields_;
        const std::vector<std::string> names = rowNames(f.file, rows);
        for (size_t row = 1; row < rows.size(); ++row) {
            if (rows[row].size() <= static_cast<size_t>(f.column)) continue;
            ++texts_;
            for (const Orphan& o : orphans(*field, rows[row][f.column]))
                problems.push_back({f.file, "", names[row] + " " + f.text,
                                    "line " + std::to_string(o.line) + " wraps in " + f.symbol + "." + f.child +
                                        ", leaving \"" + o.wrapped + "\" alone on a line",
                                    static_cast<int>(row)});
        }
    }
}

std::string PopupLineRule::summary() const {
    return "popup lines: " + std::to_string(texts_) + " texts measured in " + std::to_string(fields_) + " fields\n" +
           notes_;
}

}  // namespace app
