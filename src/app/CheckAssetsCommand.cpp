// kabemi --check-assets: loads every library symbol, checks every reference, then the content
// rules the screens rely on: the frame behaviours of the shared clips, a hit zone in every room
// picture, zones that fit the picture and stay unseen, a room picture for every question and
// capture of the text files, and no story line that a popup's field would wrap leaving a stray word.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "Commands.h"
#include "PopupLineRule.h"
#include "RoomPictureRule.h"
#include "runtime/library/AssetChecker.h"
#include "runtime/library/Library.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using rt::FrameAction;
using rt::library::AssetProblem;
using rt::library::SymbolDef;

// One behaviour to be found: on `frame` of `symbol`, an action of `kind` aimed at `target`, which
// is empty when the row names no child. `what` is only the wording of the message and is not
// compared with anything, so it has to be kept in step with the frame and kind by hand.
struct RequiredAction {
    const char* symbol;
    int frame;
    FrameAction::Kind kind;
    const char* target;
    const char* what;
};

// Behaviours that code counts on (it steps, hides and presses these clips by these frames).
constexpr RequiredAction kRequiredActions[] = {
    {"Loading", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"Loading", 1, FrameAction::Kind::Hide, "", "frame 1 hides it"},
    {"Loading", 2, FrameAction::Kind::Show, "", "frame 2 shows it"},
    {"Loading", 18, FrameAction::Kind::Stop, "", "frame 18 stops"},
    {"Loading", 18, FrameAction::Kind::RemoveFromParent, "", "frame 18 takes it off the display"},
    {"DummyMC", 1, FrameAction::Kind::SetHitArea, "dummy", "frame 1 makes dummy its hit area"},
    {"HitZone", 1, FrameAction::Kind::Hide, "", "frame 1 hides it"},
    {"ToAnswer", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"ToAnswer", 1, FrameAction::Kind::SetHitArea, "dummy", "frame 1 makes dummy its hit area"},
    {"TapTenmetsu", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"TapTenmetsu", 1, FrameAction::Kind::Hide, "", "frame 1 hides it"},
    {"TapTenmetsu", 2, FrameAction::Kind::Show, "", "frame 2 shows it"},
    {"TapTenmetsu", 17, FrameAction::Kind::GotoAndPlay, "", "frame 17 goes back to frame 2 and plays on"},
    {"StartAnim", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"StartAnim", 88, FrameAction::Kind::Stop, "", "frame 88 stops"},
    {"QuistionPop", 8, FrameAction::Kind::Stop, "", "the opening rests on frame 8"},
    {"QuistionPop", 13, FrameAction::Kind::Stop, "", "the closing ends on frame 13"},
    {"HintPop", 8, FrameAction::Kind::Stop, "", "the opening rests on frame 8"},
    {"HintPop", 13, FrameAction::Kind::Stop, "", "the closing ends on frame 13"},
    {"KeyWordComment", 8, FrameAction::Kind::Stop, "", "the opening rests on frame 8"},
    {"KeyWordComment", 13, FrameAction::Kind::Stop, "", "the closing ends on frame 13"},
    {"EndPop", 8, FrameAction::Kind::Stop, "", "the opening rests on frame 8"},
    {"EndPop", 13, FrameAction::Kind::Stop, "", "the closing ends on frame 13"},
    {"SharePop", 8, FrameAction::Kind::Stop, "", "the opening rests on frame 8"},
    {"SharePop", 13, FrameAction::Kind::Stop, "", "the closing ends on frame 13"},
    {"LineAtPop", 8, FrameAction::Kind::Stop, "", "the opening rests on frame 8"},
    {"LineAtPop", 13, FrameAction::Kind::Stop, "", "the closing ends on frame 13"},
    {"ReviewPop", 8, FrameAction::Kind::Stop, "", "the opening rests on frame 8"},
    {"ReviewPop", 13, FrameAction::Kind::Stop, "", "the closing ends on frame 13"},
    {"AnswerClearAnimAd", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"AnswerClearAnimAd", 1, FrameAction::Kind::Hide, "", "frame 1 hides the result panel"},
    {"AnswerClearAnimAd", 2, FrameAction::Kind::Show, "", "frame 2 shows it"},
    {"AnswerClearAnimAd", 75, FrameAction::Kind::Stop, "", "frame 75 stops"},
    {"AnswerClearAnim", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"AnswerClearAnim", 1, FrameAction::Kind::Hide, "", "frame 1 hides the result panel"},
    {"AnswerClearAnim", 2, FrameAction::Kind::Show, "", "frame 2 shows it"},
    {"AnswerClearAnim", 49, FrameAction::Kind::Stop, "", "frame 49 stops"},
    {"AnswerMissAnimAd", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"AnswerMissAnimAd", 1, FrameAction::Kind::Hide, "", "frame 1 hides the result panel"},
    {"AnswerMissAnimAd", 1, FrameAction::Kind::NoPresses, "toSelect", "frame 1 makes toSelect take no presses"},
    {"AnswerMissAnimAd", 1, FrameAction::Kind::NoPresses, "toNext", "frame 1 makes toNext take no presses"},
    {"AnswerMissAnimAd", 2, FrameAction::Kind::Show, "", "frame 2 shows it"},
    {"AnswerMissAnimAd", 73, FrameAction::Kind::Stop, "", "frame 73 stops"},
    {"AnswerMissAnim", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"AnswerMissAnim", 1, FrameAction::Kind::Hide, "", "frame 1 hides the result panel"},
    {"AnswerMissAnim", 1, FrameAction::Kind::NoPresses, "toSelect", "frame 1 makes toSelect take no presses"},
    {"AnswerMissAnim", 1, FrameAction::Kind::NoPresses, "toNext", "frame 1 makes toNext take no presses"},
    {"AnswerMissAnim", 2, FrameAction::Kind::Show, "", "frame 2 shows it"},
    {"AnswerMissAnim", 49, FrameAction::Kind::Stop, "", "frame 49 stops"},
    {"AnswerMaru", 1, FrameAction::Kind::Hide, "", "frame 1 hides the mark"},
    {"AnswerMaru", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"AnswerMaru", 2, FrameAction::Kind::Show, "", "frame 2 shows it"},
    {"AnswerMaru", 24, FrameAction::Kind::Stop, "", "frame 24 stops"},
    {"AnswerBatsu", 1, FrameAction::Kind::Hide, "", "frame 1 hides the mark"},
    {"AnswerBatsu", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"AnswerBatsu", 2, FrameAction::Kind::Show, "", "frame 2 shows it"},
    {"AnswerBatsu", 24, FrameAction::Kind::Stop, "", "frame 24 stops"},
    {"KeyWordPlate", 1, FrameAction::Kind::Stop, "newMark", "frame 1 stops the new-keyword badge"},
    {"CopyNotice", 1, FrameAction::Kind::Hide, "", "frame 1 hides the copied notice"},
    {"CopyNotice", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"CopyNotice", 2, FrameAction::Kind::Show, "", "frame 2 shows it"},
    {"CopyNotice", 32, FrameAction::Kind::Stop, "", "frame 32 stops"},
    {"AdAwase", 1, FrameAction::Kind::Hide, "", "frame 1 hides the banner's marker"},
    {"AnswerTextSide", 1, FrameAction::Kind::CacheAsBitmap, "boyaki", "frame 1 draws boyaki through a bitmap cache"},
    {"AnswerTextWide", 1, FrameAction::Kind::CacheAsBitmap, "boyaki", "frame 1 draws boyaki through a bitmap cache"},
    {"MissTextShort", 1, FrameAction::Kind::CacheAsBitmap, "boyaki", "frame 1 draws boyaki through a bitmap cache"},
    {"MissTextTall", 1, FrameAction::Kind::CacheAsBitmap, "boyaki", "frame 1 draws boyaki through a bitmap cache"},
    {"ShareTextBox", 1, FrameAction::Kind::CacheAsBitmap, "boyaki", "frame 1 draws boyaki through a bitmap cache"},
    {"PopBtnCloseShare", 1, FrameAction::Kind::SetHitArea, "dummy", "frame 1 makes dummy its hit area"},
    {"SoftMask", 1, FrameAction::Kind::CacheAsBitmap, "", "frame 1 draws the gradient mask through a bitmap cache"},
    {"TitleOnOff", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"DoorNormal", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"Door601", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"SelectClearMark", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"SelectClearMark", 12, FrameAction::Kind::Stop, "", "the clear mark's landing ends on frame 12"},
    {"SelectFukidashi", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"SelectFukidashi", 40, FrameAction::Kind::Stop, "", "the speech bubble ends on frame 40"},
    {"EriaItem", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"EriaItem", 1, FrameAction::Kind::SetHitArea, "dummy", "frame 1 makes dummy its hit area"},
    {"WordItem", 1, FrameAction::Kind::Stop, "", "frame 1 stops"},
    {"WordItem", 1, FrameAction::Kind::SetHitArea, "dummy", "frame 1 makes dummy its hit area"},
};

// An instance name that must be on the display on the given frame of a symbol.
struct RequiredChild {
    const char* symbol;
    int frame;
    const char* child;
};

// Each row speaks for its one frame: Loading is listed for 1 and 11, so an `_in` that is there at
// the start but gone by frame 11 is still reported.
constexpr RequiredChild kRequiredChildren[] = {
    {"Loading", 1, "_in"},
    {"Loading", 11, "_in"},
    {"DummyMC", 1, "dummy"},
    {"TitleScene", 1, "gamenNormal"},
    {"TitleScene", 1, "gamenOption"},
    {"TitleBgmSwitch", 1, "onoff"},
    {"TitleSeSwitch", 1, "onoff"},
    {"EndingScene", 1, "endMessage"},
    {"EndingScene", 1, "dummyMessage"},
    {"EndingScene", 1, "tapOKAnim"},
    {"EndingScene", 1, "toNext"},
    {"EndingScene", 1, "toClose"},
};

// The game's own rules on top of the general library check. Findings are appended to the caller's
// list, which must outlive this object just as the library must. Each group of rules also raises
// the counters that printSummary shows, so the summary is printed after the groups have run.
class ContentRules {
public:
    ContentRules(rt::Library& library, std::vector<AssetProblem>& problems) : library_(library), problems_(problems) {}

    // Checks the two tables against the library. A missing symbol is reported once by require and
    // its rows are then skipped, so one absent clip does not bring a message for each of its
    // behaviours.
    void sharedClips() {
        for (const auto& r : kRequiredActions) {
            const SymbolDef* def = require(r.symbol);
            if (def && !rt::library::hasAction(*def, r.frame, r.kind, r.target))
                add(*def, "actions." + std::to_string(r.frame), std::string("is missing its behaviour: ") + r.what);
        }
        for (const auto& r : kRequiredChildren) {
            const SymbolDef* def = require(r.symbol);
            if (!def) continue;
            auto names = rt::library::instanceNamesOnFrame(*def, r.frame);
            if (std::find(names.begin(), names.end(), r.child) == names.end())
                add(*def, "", std::string("needs a child ") + r.child + " on frame " + std::to_string(r.frame));
        }
        // The length belongs together with the Loading rows for frame 18 in the table above, which
        // stop the clip and take it off the display there; a change of one needs the other.
        if (const SymbolDef* loading = require("Loading"); loading && loading->frames != 18)
            add(*loading, "frames", "the transition has 18 frames, not " + std::to_string(loading->frames));
        // Only the existence of this symbol matters; require does the reporting, so its result is
        // not used.
        require("IconEye");
        ++rules_;
    }

    // The questions of quest.txt and the captures of words.txt, once those files exist.
    void catalogue(const fs::path& textFolder) {
        auto quest = readRows(textFolder / "quest.txt");
        auto words = readRows(textFolder / "words.txt");
        // An absent file and one without any rows look the same here. Both leave a note in the
        // summary and no problem, so the command can still succeed.
        if (quest.empty()) {
            notes_ += "no textfile/quest.txt yet: the question rules wait for it\n";
        } else {
            // The stage number is not in the file but counted: a third column of "1" opens the
            // next stage. Third columns 1, 2, 3, 1, 2 give the room ids 1_1, 1_2, 1_3, 2_1, 2_2,
            // so the order of the rows decides which pictures are asked for.
            int stage = 0;
            for (size_t row = 0; row < quest.size(); ++row) {
                // A short row is left out before the stage is counted. If it was the one that
                // opened a stage, the ids after it carry the number of the stage before, and the
                // room problems reported for them may be no more than a consequence of this row.
                if (quest[row].size() < 7) {
                    problems_.push_back({"quest.txt", "", "row " + std::to_string(row + 1), "has fewer than 7 columns", static_cast<int>(row + 1)});
                    continue;
                }
                if (quest[row][2] == "1") ++stage;
                std::string id = std::to_string(stage) + "_" + quest[row][2];
                requireRoom(id, "question " + std::to_string(row + 1), {"hitZone"});
                ++questions_;
            }
        }
        if (words.empty()) {
            notes_ += "no textfile/words.txt yet: the capture rules wait for it\n";
        } else {
            for (size_t row = 0; row < words.size(); ++row) {
                // The fifth column, index 4, names the room picture, so a row must reach that far
                // before it is read.
                if (words[row].size() < 5) {
                    problems_.push_back({"words.txt", "", "row " + std::to_string(row + 1), "has fewer than 5 columns", static_cast<int>(row + 1)});
                    continue;
                }
                const std::string who = "keyword " + std::to_string(row + 1);
                // Either name is enough for a keyword, while a question above accepts a hitZone
                // only.
                requireRoom(words[row][4], who, {"capture", "hitZone"});
                // The commentary's screenshot is taken from the picture's last frame.
                const SymbolDef* def = library_.definition(RoomPictureRule::PICTURE_PREFIX + words[row][4]);
                // Speaks up only when an earlier frame has a zone and the last one has none; a
                // picture with no zone at all was already reported by requireRoom. With 3 frames
                // and a hitZone on 1 and 2 only, the problem is reported here.
                if (def && anyFrameHas(*def, {"capture", "hitZone"}) &&
                    !frameHas(*def, def->frames, {"capture", "hitZone"}))
                    add(*def, "", who + " takes its screenshot from the last frame, which has no capture or hitZone");
                ++captures_;
            }
        }
        ++rules_;
    }

    // The room pictures' own rules: their zones, frame by frame.
    void roomPictures() {
        // The rule writes into the same list as the other groups; its picture count is kept for
        // the summary.
        RoomPictureRule rule(library_);
        rule.check(problems_);
        rooms_ = rule.pictures();
        ++rules_;
    }

    // The clip names in this line are fixed text, not taken from the tables, so a clip added to
    // the tables does not appear here by itself. Each note brings its own line end.
    void printSummary() const {
        std::cout << "content rules: " << rules_ << " groups; shared clips Loading, DummyMC, HitZone, IconEye; " << rooms_
                  << " room pictures; " << questions_ << " questions; " << captures_ << " captures\n"
                  << notes_;
    }

private:
    const SymbolDef* require(const std::string& name) {
        const SymbolDef* def = library_.definition(name);
        if (!def && missing_.insert(name).second)
            problems_.push_back({"(library)", name, "", "is missing: the game creates it by this name", 0});
        return def;
    }

    void add(const SymbolDef& def, const std::string& field, const std::string& message) {
        problems_.push_back({def.file, def.name, field, message, def.line});
    }

    // Whether some frame has one of the names directly, or inside an inHitZone holder.
    bool anyFrameHas(const SymbolDef& def, std::initializer_list<const char*> names) {
        // Frames count from 1, and the last one is included.
        for (int f = 1; f <= def.frames; ++f)
            if (frameHas(def, f, names)) return true;
        return false;
    }

    // The names are alternatives: one of them on the frame is enough. Besides the direct children
    // it looks one level down, into the symbol placed as inHitZone, and there at frame 1 only,
    // whatever frame `f` is. A zone nested deeper, or appearing later inside the holder, is not
    // found.
    bool frameHas(const SymbolDef& def, int f, std::initializer_list<const char*> names) {
        auto children = rt::library::instanceNamesOnFrame(def, f);
        for (const char* n : names) {
            if (std::find(children.begin(), children.end(), n) != children.end()) return true;
            // Without a holder the search goes on with the next name, which may still be a direct
            // child.
            if (std::find(children.begin(), children.end(), "inHitZone") == children.end()) continue;
            const SymbolDef* holder = library_.definition(rt::library::symbolOfInstance(def, f, "inHitZone"));
            // An unknown holder symbol counts as having no zone; this function reports nothing
            // itself.
            if (!holder) continue;
            auto inner = rt::library::instanceNamesOnFrame(*holder, 1);
            if (std::find(inner.begin(), inner.end(), n) != inner.end()) return true;
        }
        return false;
    }

    // Reports a picture that is missing or has none of `zones` on any frame. Unlike require it
    // does not hold back repeats, because `who` differs: two keywords that share a missing picture
    // give two problems, each naming its own row.
    void requireRoom(const std::string& id, const std::string& who, std::initializer_list<const char*> zones) {
        std::string name = RoomPictureRule::PICTURE_PREFIX + id;
        const SymbolDef* def = library_.definition(name);
        if (!def) {
            problems_.push_back({"(library)", name, "", who + " needs this room picture", 0});
            return;
        }
        if (!anyFrameHas(*def, zones)) add(*def, "", who + " needs a capture or hitZone in it");
    }

    // Rows of a tab-separated text file (byte-order mark and any line ends allowed); none when
    // the file is absent.
    static std::vector<std::vector<std::string>> readRows(const fs::path& file) {
        // Binary mode keeps the bytes as they are on every platform, so the carriage returns reach
        // the split below.
        std::ifstream in(file, std::ios::binary);
        if (!in) return {};
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string text = buffer.str();
        // Searching backwards from position 0 can match only at the very start. Left in place, the
        // mark would become part of the first cell of the first row.
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        std::vector<std::vector<std::string>> rows;
        std::string line;
        std::istringstream lines(text);
        while (std::getline(lines, line)) {
            // getline cuts at line feeds and this split at carriage returns, so all three kinds of
            // line end work. From "a\tb\r\nc" the first line gives "a\tb" and an empty part, which
            // is dropped, and the rows are {a, b} and {c}. Blank lines are dropped as well, so the
            // row numbers in messages count filled lines only.
            for (auto& part : splitAll(line, '\r')) {
                if (part.empty()) continue;
                rows.push_back(splitAll(part, '\t'));
            }
        }
        return rows;
    }

    // Keeps empty pieces, because the callers find columns by position: "a\t\tb" gives "a", "" and
    // "b", and a trailing tab adds an empty last column that counts towards the required number.
    // An empty string gives one empty piece.
    static std::vector<std::string> splitAll(const std::string& s, char sep) {
        std::vector<std::string> out;
        size_t start = 0;
        // Running one step past the last character lets the end of the string close the final
        // piece like a separator.
        for (size_t i = 0; i <= s.size(); ++i) {
            if (i == s.size() || s[i] == sep) {
                out.push_back(s.substr(start, i - start));
                start = i + 1;
            }
        }
        return out;
    }

    rt::Library& library_;
    std::vector<AssetProblem>& problems_;
    // Names that require has already reported as missing.
    std::set<std::string> missing_;
    std::string notes_;
    // rules_ counts groups of rules, one for each public check that ran, not single rows of the
    // tables.
    int rules_ = 0, rooms_ = 0, questions_ = 0, captures_ = 0;
};

}  // namespace

// Loads the installed library first, since every check reads from it. All checks add to the one
// list in `report`, and that list alone decides the result: 0 when it is empty, otherwise 1.
int runCheckAssets(const Options&) {
    rt::Library& library = rt::Library::shared();
    fs::path installed = KABEMI_INSTALLED_DIR;
    library.loadInstalled(installed);
    auto report = rt::library::checkLibrary(library);
    // Takes the list by reference, so `report` has to stay alive and in place while the rules are
    // in use.
    ContentRules rules(library, report.problems);
    rules.sharedClips();
    rules.roomPictures();
    rules.catalogue(installed / "textfile");
    PopupLineRule popupLines(library);
    // Has to come before the printing below, which expects the list to be complete.
    popupLines.check(installed / "textfile", report.problems);

    std::cout << "checked " << report.symbols << " symbols, " << report.instances << " placements, " << report.actions
              << " frame actions, " << report.artFiles << " art files (from " << (installed / "library").string() << ")\n";
    std::cout << "symbols:";
    for (const auto& name : library.symbolNames()) std::cout << " " << name;
    std::cout << "\n";
    rules.printSummary();
    std::cout << popupLines.summary();
    // Problems go to the error stream and the summary to standard output, so a caller can keep
    // them apart.
    for (const auto& p : report.problems) std::cerr << p.describe() << "\n";
    if (!report.problems.empty()) {
        std::cerr << report.problems.size() << " problem" << (report.problems.size() == 1 ? "" : "s") << " found\n";
        return 1;
    }
    std::cout << "no problems found\n";
    return 0;
}

}  // namespace app
