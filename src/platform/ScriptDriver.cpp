/*
 * Runs text scripts against a headless game: a line is one command that ticks frames, sends input,
 * checks the display tree or the game's state, or writes a file. run() feeds lines to execute(),
 * which cuts off comments, splits the words and hands them to a short-lived Commands that finds
 * the handler by the first word. Handlers return a Failure, where empty means success and a text
 * is the complaint run() prints before it stops. finished_ carries an exit code, from the quit
 * command or the game itself, back to run().
 */
#include "platform/ScriptDriver.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "platform/DisplayArea.h"
#include "platform/GameHooks.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ObjectPath.h"
#include "platform/TreeDump.h"
#include "platform/tweet/TweetExtensions.h"
#include "runtime/Stage.h"

namespace platform {

namespace {

constexpr int kDefaultUntilFrames = 2400;

using Failure = std::optional<std::string>;

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The words of a command; the text after the n-th word is kept whole for values with spaces.
class Words {
public:
    explicit Words(const std::string& line) : line_(line) {
        std::istringstream in(line);
        std::string w;
        while (in >> w) words_.push_back(w);
    }
    std::size_t size() const { return words_.size(); }
    const std::string& operator[](std::size_t i) const { return words_[i]; }
    // Everything after the first n words, trimmed.
    std::string restAfter(std::size_t n) const {
        // For "expect store k a  b" and n = 3 the loop ends at the space after k, and the result
        // is "a  b" with its inner spaces kept.
        std::size_t at = 0;
        for (std::size_t i = 0; i < n; ++i) {
            at = line_.find_first_not_of(" \t", at);
            at = line_.find_first_of(" \t", at);
            // The n-th word reaches the end of the line, or there are fewer than n words: a search
            // from npos finds nothing either.
            if (at == std::string::npos) return {};
        }
        return trim(line_.substr(at));
    }

private:
    std::string line_;
    std::vector<std::string> words_;
};

constexpr int kMaxCount = 1000000000;
// A billion seconds (about 32 years): far past anything a script waits for, and a clock in
// microseconds still has room for thousands of such jumps.
constexpr double kMaxAdvanceSeconds = 1e9;

// Plain decimal notation only ("-12", "3.5"): hexadecimal, exponents, "inf" and "nan" are not
// numbers a script means.
std::optional<double> number(const std::string& text) {
    // Takes "5." and ".5" as well, but not "+5" or a lone ".".
    static const std::regex decimal(R"(-?([0-9]+(\.[0-9]*)?|\.[0-9]+))");
    if (!std::regex_match(text, decimal)) return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

std::optional<int> count(const std::string& text) {
    // Ten digits at most keep stoll() from overflowing; 9999999999 passes the pattern and is then
    // stopped by kMaxCount, before the cast to int.
    static const std::regex digits("[0-9]{1,10}");
    if (!std::regex_match(text, digits)) return std::nullopt;
    long long v = std::stoll(text);
    if (v > kMaxCount) return std::nullopt;
    return static_cast<int>(v);
}

std::string describeRect(const rt::Rectangle& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ") " << r.width << " x " << r.height;
    return s.str();
}

// The display area in stage coordinates: the stage centred in the device's screen shape.
rt::Rectangle displayRect(const DeviceInfo& device) {
    DisplayArea area = DisplayArea::forScreen(device.screenWidth, device.screenHeight);
    // The surplus is split evenly: an area 100 wider than the stage starts at x = -50, and one
    // narrower than the stage starts at a positive x.
    return {-(area.width - rt::Stage::kWidth) / 2, -(area.height - rt::Stage::kHeight) / 2, double(area.width),
            double(area.height)};
}

// Why an object cannot be seen, or nothing when it can: it and its ancestors are visible and it
// lies (at least partly) inside the display. The game parks objects it does not show off-screen.
Failure hiddenReason(const rt::DisplayObject& object, const DeviceInfo& device) {
    // Goes upwards from the object, so with several hidden ancestors the nearest one is named.
    for (const rt::DisplayObject* o = &object; o; o = o->parent()) {
        if (o->visible()) continue;
        if (o == &object) return "it is hidden (visible is false)";
        return "its ancestor " + pathOf(*o) + " is hidden";
    }
    // A detached object can have every visible flag set and still not be seen.
    if (!object.stage()) return "it is not on the stage";
    rt::Rectangle bounds = stageBounds(object);
    rt::Rectangle display = displayRect(device);
    // Without an area there is nothing to intersect with the display, so the object's origin
    // decides instead.
    if (bounds.isEmpty()) {
        rt::Point at = object.localToGlobal({0, 0});
        if (display.contains(at.x, at.y)) return std::nullopt;
        return "it draws nothing and stands outside the display";
    }
    if (bounds.intersection(display).isEmpty()) return "it lies outside the display, at " + describeRect(bounds);
    return std::nullopt;
}

// The value under a "/"-separated path of names, a list's places counted from 0; nothing when
// the path leads nowhere.
const nlohmann::json* stateValue(const nlohmann::json& state, const std::string& key) {
    // "tweets/0/text" goes through the member tweets, the list's first entry and that entry's
    // text; an empty key gives the whole state. The pointer returned leads into `state` and is
    // good only while that lives.
    const nlohmann::json* at = &state;
    std::istringstream names(key);
    for (std::string name; std::getline(names, name, '/');) {
        // contains() comes first because the const operator[] must not be given a missing key.
        if (at->is_object() && at->contains(name)) {
            at = &(*at)[name];
        } else if (std::optional<int> place = at->is_array() ? count(name) : std::nullopt;
                   place && static_cast<std::size_t>(*place) < at->size()) {
            // count() takes digits alone, so "-1" under a list ends in nullptr, as does a place
            // past its end.
            at = &(*at)[static_cast<std::size_t>(*place)];
        } else {
            return nullptr;
        }
    }
    return at;
}

// A text as it is, anything else as JSON (true, 3, null).
std::string valueText(const nlohmann::json& value) {
    // Texts come without quotes, so a script's word true equals both the boolean true and the text
    // "true".
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

// The handlers behind the command words. One object serves one line, so whatever must outlast the
// line goes into d_ or p_. Being nested, it may use the driver's private platform_, game_ and
// finished_.
class ScriptDriver::Commands {
public:
    Commands(ScriptDriver& d) : d_(d), p_(d.platform_) {}

    Failure run(const Words& w) {
        static const std::map<std::string, Failure (Commands::*)(const Words&)> table = {
            {"frames", &Commands::frames},   {"tap", &Commands::tap},         {"press", &Commands::pointer},
            {"move", &Commands::pointer},    {"release", &Commands::pointer}, {"drag", &Commands::drag},
            {"until", &Commands::until},     {"expect", &Commands::expect},   {"screenshot", &Commands::screenshot},
            {"tree", &Commands::tree},       {"state", &Commands::state},     {"suspend", &Commands::suspend},
            {"resume", &Commands::resume},   {"advance", &Commands::advance}, {"quit", &Commands::quit},
            {"key", &Commands::key},         {"tweet-status", &Commands::tweetStatus},
            {"notify", &Commands::notify},
        };
        // w[0] needs at least one word, which execute() ensures by dropping blank lines.
        auto it = table.find(w[0]);
        if (it == table.end()) return "unknown command \"" + w[0] + "\" (docs/driver.md lists the commands)";
        return (this->*it->second)(w);
    }

private:
    // Runs n ticks unless the game quits first.
    void ticks(int n) {
        // The quit check stands before each tick, so a game that has already quit is not ticked
        // again.
        for (int i = 0; i < n && !gameQuit(); ++i) p_.tick();
    }
    // More than a question: it copies the game's exit code into finished_, which makes run() end
    // the script once the current command has succeeded.
    bool gameQuit() {
        if (auto code = p_.frameLoop().quitRequested()) {
            d_.finished_ = *code;
            return true;
        }
        return false;
    }

    // Reads the words at and at + 1 as x and y. `out` is set only on success.
    Failure point(const Words& w, std::size_t at, rt::Point& out) {
        std::optional<double> x = w.size() > at ? number(w[at]) : std::nullopt;
        std::optional<double> y = w.size() > at + 1 ? number(w[at + 1]) : std::nullopt;
        if (!x || !y) return std::string("needs a stage point X Y");
        out = {*x, *y};
        return std::nullopt;
    }

    Failure object(const std::string& pathText, rt::DisplayObject*& out) {
        std::optional<ObjectPath> path = ObjectPath::parse(pathText);
        if (!path) return "\"" + pathText + "\" is not an object path (@name/name/...)";
        out = path->find(p_.stage());
        if (out) return std::nullopt;
        // find() came back empty, so at least one name went unmatched and depth stays below
        // names().size(), which keeps the index in the message valid.
        std::size_t depth = path->matchedDepth(p_.stage());
        std::string where = "the stage";
        if (depth > 0) {
            where = "@";
            where += path->joinedNames(depth);
        }
        // For @Main/popup/okBtn with no okBtn, depth is 2 and the message says nothing named
        // "okBtn" is below @Main/popup.
        return "no object matches " + path->text() + " (nothing named \"" + path->names()[depth] + "\" below " + where + ")";
    }

    Failure frames(const Words& w) {
        std::optional<int> n = w.size() == 2 ? count(w[1]) : std::nullopt;
        if (!n) return std::string("needs a number of frames: frames N (decimal digits, at most 1000000000)");
        ticks(*n);
        return std::nullopt;
    }

    Failure tap(const Words& w) {
        if (w.size() == 2) {
            rt::DisplayObject* o = nullptr;
            if (Failure f = object(w[1], o)) return f;
            rt::Rectangle b = stageBounds(*o);
            // Aims at the centre of the bounds: x = 100 and a width of 40 give 120. The object is
            // not asked whether it is visible, so a script that cares puts an expect or until
            // before the tap.
            p_.tap(b.x + b.width / 2, b.y + b.height / 2);
            return std::nullopt;
        }
        rt::Point at;
        if (w.size() != 3) return std::string("needs a stage point or an object: tap X Y, tap @PATH");
        if (Failure f = point(w, 1, at)) return f;
        p_.tap(at.x, at.y);
        return std::nullopt;
    }

    Failure pointer(const Words& w) {
        rt::Point at;
        if (w.size() != 3) return w[0] + " needs a stage point: " + w[0] + " X Y";
        if (Failure f = point(w, 1, at)) return f;
        // The last branch stands for release, the only other word the table sends here.
        if (w[0] == "press") p_.press(at.x, at.y);
        else if (w[0] == "move") p_.move(at.x, at.y);
        else p_.release(at.x, at.y);
        return std::nullopt;
    }

    // "key Left", "key Shift+Up": one key going down.
    Failure key(const Words& w) {
        // std::less<> lets find() compare with the string_view directly. The key passed on is the
        // set's own string, not a piece of the script line.
        static const std::set<std::string, std::less<>> names = {"Left", "Right", "Up", "Down", "Enter", "Space", "Escape"};
        if (w.size() != 2) return std::string("needs key NAME (Left Right Up Down Enter Space Escape, Shift+ before it)");
        std::string_view name = w[1];
        bool shift = name.rfind("Shift+", 0) == 0;
        // Six is the length of "Shift+".
        if (shift) name.remove_prefix(6);
        auto known = names.find(name);
        if (known == names.end()) return "unknown key \"" + w[1] + "\"";
        p_.key(*known, shift);
        return std::nullopt;
    }

    Failure drag(const Words& w) {
        rt::Point from, to;
        std::optional<int> n = w.size() == 6 ? count(w[5]) : std::nullopt;
        // A Failure holding text tests true, so a bad point ends up here too. Everything is
        // checked before the press, so a faulty line leaves no pointer held down.
        if (!n || *n < 1 || point(w, 1, from) || point(w, 3, to)) return std::string("needs drag X1 Y1 X2 Y2 N (N moves, at least 1)");
        p_.press(from.x, from.y);
        // From x = 0 to 100 with N = 4 the moves go to 25, 50, 75 and 100. A tick stands between
        // each pointer event and the next, so the game can react to the press, to every move and
        // to the release in separate frames.
        for (int i = 1; i <= *n; ++i) {
            ticks(1);
            double t = static_cast<double>(i) / *n;
            p_.move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        }
        ticks(1);
        p_.release(to.x, to.y);
        return std::nullopt;
    }

    Failure until(const Words& w) {
        if (w.size() >= 2 && w[1] == "state") return untilState(w);
        if (w.size() < 2 || w.size() > 3) return std::string("needs until @PATH [FRAMES] or until state KEY VALUE [FRAMES]");
        // Checked up front: inside the loop a malformed path would look like an object still to
        // come and use up the whole limit.
        if (!ObjectPath::parse(w[1])) return "\"" + w[1] + "\" is not an object path (@name/name/...)";
        return tickUntil(w, 2, w[1] + " did not become visible", [&]() -> Failure {
            // Looked up anew at each check, as a tick may remove or replace objects; no pointer is
            // kept from one frame to the next.
            rt::DisplayObject* o = nullptr;
            if (Failure missing = object(w[1], o)) return missing;
            return hiddenReason(*o, p_.device());
        });
    }

    // "until state adverts/sinsaCheck true 480": ticks until the state holds the value (one word).
    Failure untilState(const Words& w) {
        if (w.size() < 4 || w.size() > 5) return std::string("needs until state KEY VALUE [FRAMES]");
        // Unlike in expect state, the value cannot hold spaces, because the word after it is the
        // frame limit.
        return tickUntil(w, 4, "state " + w[2] + " did not become \"" + w[3] + "\"", [&] { return stateIs(w[2], w[3]); });
    }

    // Ticks until `check` finds nothing amiss, for the frames given at word `framesAt` (2400 without
    // one); then says that the goal was missed and what `check` found last.
    Failure tickUntil(const Words& w, std::size_t framesAt, const std::string& missed, const std::function<Failure()>& check) {
        int limit = kDefaultUntilFrames;
        if (w.size() > framesAt) {
            std::optional<int> n = count(w[framesAt]);
            if (!n) return "\"" + w[framesAt] + "\" is not a number of frames";
            limit = *n;
        }
        // Checks come before the first tick and after the last: a limit of 2 allows three checks
        // and two ticks, and a limit of 0 looks at the present frame only.
        for (int i = 0;; ++i) {
            Failure found = check();
            if (!found) return std::nullopt;
            // A quit with the goal unmet is a failure, so run() returns 1 and not the game's own
            // exit code.
            if (i == limit || gameQuit()) return missed + " within " + std::to_string(limit) + " frames: " + *found;
            p_.tick();
        }
    }

    Failure expect(const Words& w) {
        // These words cannot be mistaken for object paths, which begin with "@".
        if (w.size() >= 2 && w[1] == "scene") return expectScene(w);
        if (w.size() >= 2 && w[1] == "store") return expectStore(w);
        if (w.size() >= 2 && w[1] == "state") return expectState(w);
        if (w.size() >= 2 && w[1] == "opened") return expectOpened(w);
        if (w.size() != 3)
            return std::string("needs expect @PATH visible|hidden|absent, expect scene NAME, expect store KEY VALUE, "
                               "expect state KEY VALUE or expect opened TEXT");
        const std::string& want = w[2];
        if (want != "visible" && want != "hidden" && want != "absent") return "unknown expectation \"" + want + "\" (visible, hidden or absent)";
        // object() fails on a malformed path as well, so without this test a mistyped one would
        // pass as absent.
        if (!ObjectPath::parse(w[1])) return "\"" + w[1] + "\" is not an object path (@name/name/...)";
        rt::DisplayObject* o = nullptr;
        Failure missing = object(w[1], o);
        if (want == "absent") {
            if (missing) return std::nullopt;
            return "expected " + w[1] + " absent, but " + pathOf(*o) + " (" + className(*o) + ") exists";
        }
        // "hidden" needs an existing object just as "visible" does; a missing one passes only as
        // "absent". From here on o is set.
        if (missing) return "expected " + w[1] + " " + want + ", but " + *missing;
        Failure hidden = hiddenReason(*o, p_.device());
        if (want == "visible" && hidden) return "expected " + w[1] + " visible, but " + *hidden;
        if (want == "hidden" && !hidden) return "expected " + w[1] + " hidden, but it is visible at " + describeRect(stageBounds(*o));
        return std::nullopt;
    }

    Failure noGame() const {
        // game_ is null when the driver was made without a game. Each command that reads it must
        // ask here first.
        if (d_.game_) return std::nullopt;
        return std::string("no game is loaded, so there is no scene, popup or store to ask");
    }

    Failure expectScene(const Words& w) {
        if (w.size() != 3) return std::string("needs expect scene NAME");
        if (Failure f = noGame()) return f;
        std::string scene = d_.game_->sceneName();
        if (scene == w[2]) return std::nullopt;
        return "expected scene " + w[2] + ", but the scene is " + (scene.empty() ? "none" : scene);
    }

    Failure expectStore(const Words& w) {
        if (w.size() < 4) return std::string("needs expect store KEY VALUE");
        if (Failure f = noGame()) return f;
        // The rest of the line, so a stored text with spaces can be compared whole.
        std::string want = w.restAfter(3);
        std::optional<std::string> value = d_.game_->storeValue(w[2]);
        // A missing key never equals a wanted text, and the message tells it apart from an empty
        // value.
        if (value && *value == want) return std::nullopt;
        return "expected store key " + w[2] + " to be \"" + want + "\", but it is " + (value ? "\"" + *value + "\"" : "absent");
    }

    Failure expectState(const Words& w) {
        if (w.size() < 4) return std::string("needs expect state KEY VALUE");
        return stateIs(w[2], w.restAfter(3));
    }

    Failure stateIs(const std::string& key, const std::string& want) {
        if (Failure f = noGame()) return f;
        // `value` points into this local copy, so it has to live until the message is built. until
        // state comes through here at each check and builds the whole report anew.
        nlohmann::json state = fullState();
        const nlohmann::json* value = stateValue(state, key);
        if (value && valueText(*value) == want) return std::nullopt;
        return "expected state " + key + " to be \"" + want + "\", but it is " +
               (value ? "\"" + valueText(*value) + "\"" : "absent");
    }

    // Some address the game handed to the system browser holds the text.
    Failure expectOpened(const Words& w) {
        std::string want = w.restAfter(2);
        // An empty text would be found in any address, so the check would mean nothing.
        if (want.empty()) return std::string("needs expect opened TEXT");
        const std::vector<std::string>& opened = p_.browser().opened();
        for (const std::string& address : opened)
            if (address.find(want) != std::string::npos) return std::nullopt;
        if (opened.empty()) return "expected an opened address holding \"" + want + "\", but the game opened none";
        return "expected an opened address holding \"" + want + "\", but the game opened only " + nlohmann::json(opened).dump();
    }

    Failure writeText(const std::string& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        // Also true when the file could not be opened, since that sets the stream's fail bit and
        // the output is then skipped.
        if (!out) return "cannot write " + file;
        return std::nullopt;
    }

    Failure screenshot(const Words& w) {
        // The rest of the line, so a file name may hold spaces. tree and state read theirs the
        // same way.
        std::string file = w.restAfter(1);
        if (file.empty()) return std::string("needs screenshot FILE.png");
        if (!p_.screenshot(file)) return "cannot write " + file;
        return std::nullopt;
    }

    Failure tree(const Words& w) {
        std::string file = w.restAfter(1);
        if (file.empty()) return std::string("needs tree FILE");
        return writeText(file, dumpTree(p_.stage()).dump(2) + "\n");
    }

    Failure state(const Words& w) {
        std::string file = w.restAfter(1);
        if (file.empty()) return std::string("needs state FILE");
        if (Failure f = noGame()) return f;
        return writeText(file, fullState().dump(2) + "\n");
    }

    // The game's own report, with what it handed to the device: addresses opened and posts of the
    // tweet extension.
    nlohmann::json fullState() {
        // Needs a loaded game, so callers go through noGame() first. The members set below replace
        // any of the same name in the game's report.
        nlohmann::json state = d_.game_->state();
        state["opened"] = p_.browser().opened();
        // Set before the loop so that without posts `tweets` is an empty list and not absent.
        state["tweets"] = nlohmann::json::array();
        for (const TweetPost& post : p_.extensions().posts()) {
            state["tweets"].push_back({{"side", post.side}, {"text", post.text}, {"link", post.link},
                                       {"pictureBytes", post.pictureBytes}, {"pictureWidth", post.pictureWidth},
                                       {"pictureHeight", post.pictureHeight}, {"address", post.address}});
        }
        return state;
    }

    // A status report of the tweet extension's Android side, as the device would send one.
    Failure tweetStatus(const Words& w) {
        if (w.size() < 2) return std::string("needs tweet-status CODE [LEVEL]");
        // LEVEL takes the rest of the line, spaces included, and is "status" when left out.
        std::string level = w.size() > 2 ? w.restAfter(2) : "status";
        if (!p_.extensions().sendStatus(TweetExtensions::kAndroidId, w[1], level))
            return std::string("the game has not opened the tweet extension's Android side on this device");
        return std::nullopt;
    }

    // A remote notification from the push server.
    Failure notify(const Words& w) {
        std::string payload = w.restAfter(1);
        if (payload.empty()) return std::string("needs notify TEXT");
        p_.notifications().receive(payload);
        return std::nullopt;
    }

    Failure suspend(const Words&) {
        p_.suspend();
        return std::nullopt;
    }

    Failure resume(const Words&) {
        p_.resume();
        return std::nullopt;
    }

    Failure advance(const Words& w) {
        std::optional<double> s = w.size() == 2 ? number(w[1]) : std::nullopt;
        // number() lets a minus sign through, so negative values are turned away here, before the
        // cast to an unsigned type.
        if (!s || *s < 0 || *s > kMaxAdvanceSeconds)
            return std::string("needs advance SECONDS (a decimal number from 0 to 1000000000)");
        // Whole milliseconds, rounded: 0.0166 seconds become 17 and 0.0004 become 0.
        p_.advance(static_cast<std::uint64_t>(std::llround(*s * 1000)));
        return std::nullopt;
    }

    Failure quit(const Words&) {
        // Uses the same field as the game's own exit code, so run() returns 0 after this line and
        // reads no further.
        d_.finished_ = 0;
        return std::nullopt;
    }

    ScriptDriver& d_;
    HeadlessPlatform& p_;
};

ScriptDriver::ScriptDriver(HeadlessPlatform& platform, const GameHooks* game) : platform_(platform), game_(game) {}

std::optional<std::string> ScriptDriver::execute(const std::string& line) {
    // Without a "#" find() gives npos and substr() keeps the whole line. A "#" starts a comment
    // wherever it stands, even within a value or a file name.
    Words words(line.substr(0, line.find('#')));
    // Blank by any measure of white space (a form feed is one too).
    if (words.size() == 0) return std::nullopt;
    return Commands(*this).run(words);
}

// Returns 1 at the first failing line, the exit code once finished_ is set, and 0 when the script
// runs out.
int ScriptDriver::run(std::istream& script, const std::string& scriptName, std::ostream& errors) {
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the line's place in
    // the script.
    for (int number = 1; std::getline(script, line); ++number) {
        if (Failure f = execute(line)) {
            errors << scriptName << ":" << number << ": " << trim(line) << ": " << *f << "\n";
            return 1;
        }
        if (finished_) return *finished_;
    }
    // getline() stops alike at the end and on a read error; bad() tells them apart, so a script
    // cut short does not count as passed.
    if (script.bad()) {
        errors << scriptName << ": the script could not be read to its end\n";
        return 1;
    }
    return 0;
}

}  // namespace platform
