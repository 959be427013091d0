// Frame cost of the frames the game really draws, at a 1080 x 1920 window, each over a room
// picture that is either vector art (SVG) or a smoothed PNG picture:
//   - Transition: the `Loading` walls closing and opening over the room;
//   - ZoomFade: a full-screen room picture fading in over another;
//   - PopupOpening: a full-screen dimmer fading in while a panel with Japanese text scales up;
//   - MaskedList: a tall list of 16 door pictures with blinking icons gliding under its mask;
//   - Typewriter: a multi-line Japanese text growing by one character per frame.
// Each frame is ticked and drawn onto one window surface as the game loop does (repainting what
// changed). The pictures are made here, not taken from the game's art.
//
//   taskset -c 2 build/bin/bench_runtime --benchmark_filter=Game --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/library/Library.h"
#include "runtime/library/SvgArt.h"
#include "runtime/text/Utf8.h"

namespace {

using namespace rt;

// drawFrames builds both the window surface and the viewport from these two numbers, so the scene
// is fitted to the very surface it is drawn on.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// The choice reaches further than the room: maskedList draws its doors in the same kind, so each
// benchmark runs wholly on vector pictures or wholly on bitmaps.
enum class RoomArt { Svg, Png };

// The buffer holds exactly '#', six digits and the terminating zero. The mask keeps the number to
// six digits, so sums that run past 24 bits still give a valid colour: 0x11101b0 becomes #1101b0.
std::string hex(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFF);
    return text;
}

// A room in the manner of the game's: a papered wall, a window with curtains, a boarded floor,
// furniture and shelves of books, shaded with gradients. `tone` varies the colours.
std::string roomSvg(int tone) {
    std::ostringstream s;
    // Any tone but 0 gives the second colour. Every channel of both is at least 0x20, so taking
    // 0x202020 off for the lower gradient stop borrows nothing between channels: 0xe9dcc3 becomes
    // 0xc9bca3.
    const std::uint32_t wall = tone == 0 ? 0xe9dcc3 : 0xc9d6e3;
    s << R"(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="1120" viewBox="0 0 640 1120">)"
      << "<defs><linearGradient id='wall' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='" << hex(wall)
      << "'/><stop offset='1' stop-color='" << hex(wall - 0x202020)
      << "'/></linearGradient><linearGradient id='floor' x1='0' y1='0' x2='0' y2='1'>"
         "<stop offset='0' stop-color='#8a5a3a'/><stop offset='1' stop-color='#5a3a22'/></linearGradient>"
         "<radialGradient id='lamp'><stop offset='0' stop-color='#fff6d0'/>"
         "<stop offset='1' stop-color='#fff6d0' stop-opacity='0'/></radialGradient></defs>"
      << "<rect width='640' height='760' fill='url(#wall)'/>";
    // 32 stripes at a pitch of 20 span the full width of 640.
    for (int i = 0; i < 32; ++i)
        s << "<rect x='" << i * 20 << "' y='0' width='8' height='760' fill='#000' opacity='0.04'/>";
    s << "<rect y='760' width='640' height='360' fill='url(#floor)'/>";
    // 18 boards at a pitch of 20 fill the floor's height of 360. Each line falls by 2 across the
    // room, so its edge is slightly slanted and needs antialiasing.
    for (int i = 0; i < 18; ++i)
        s << "<path d='M0 " << 760 + i * 20 << " L640 " << 762 + i * 20
          << "' stroke='#3a2414' stroke-width='2' opacity='0.5'/>";
    s << "<rect x='200' y='120' width='240' height='300' fill='#bfe0f5' stroke='#6b4a2e' stroke-width='14'/>"
         "<path d='M320 120 V420 M200 270 H440' stroke='#6b4a2e' stroke-width='8'/>";
    // Both curtains are one path with the signs of its x offsets swapped: side 0 spreads left from
    // x = 200, side 1 right from x = 440.
    for (int side = 0; side < 2; ++side)
        s << "<path d='M" << (side ? 440 : 200) << " 100 q" << (side ? 40 : -40) << " 160 " << (side ? 10 : -10)
          << " 340 l" << (side ? 50 : -50) << " 0 q" << (side ? -20 : 20) << " -180 0 -340 z' fill='#b0413e'/>";
    s << "<ellipse cx='320' cy='960' rx='250' ry='80' fill='#7a3b3b' opacity='0.8'/>"
         "<rect x='30' y='560' width='220' height='260' rx='12' fill='#6b4a2e'/>"
         "<rect x='44' y='580' width='192' height='100' fill='#85603f'/>"
         "<rect x='44' y='700' width='192' height='100' fill='#85603f'/>";
    // Heights run 70, 62, 54 and repeat. The colour sum can carry past 24 bits: the last book of
    // the top shelf, 0x904030 + 8 * 0x101830, is 0x11101b0, and hex() drops the extra digit.
    for (int shelf = 0; shelf < 3; ++shelf)
        for (int book = 0; book < 9; ++book)
            s << "<rect x='" << 400 + book * 24 << "' y='" << 470 + shelf * 90 << "' width='20' height='"
              << 70 - book % 3 * 8 << "' fill='" << hex(0x904030 + book * 0x101830 + shelf * 0x200810) << "'/>";
    s << "<circle cx='560' cy='300' r='120' fill='url(#lamp)'/>"
         "<path d='M540 200 h40 l20 60 h-80 z' fill='#f0d890' stroke='#6b4a2e' stroke-width='3'/>"
         "<rect x='556' y='260' width='8' height='240' fill='#6b4a2e'/>"
         "<path d='M0 760 Q320 700 640 760 V790 Q320 740 0 790 Z' fill='#000' opacity='0.15'/></svg>";
    return s.str();
}

// A door of the select screen: frame, two panels, a knob and a number plate.
std::string doorSvg() {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="260" height="340" viewBox="0 0 260 340">)"
           "<defs><linearGradient id='wood' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='#a8754c'/>"
           "<stop offset='1' stop-color='#6e4528'/></linearGradient><radialGradient id='knob'>"
           "<stop offset='0' stop-color='#fff3b0'/><stop offset='1' stop-color='#a07820'/></radialGradient></defs>"
           "<rect width='260' height='340' rx='10' fill='#4a2e1a'/><rect x='16' y='16' width='228' height='324' "
           "fill='url(#wood)'/>"
           "<rect x='40' y='40' width='180' height='110' rx='6' fill='none' stroke='#4a2e1a' stroke-width='5'/>"
           "<rect x='40' y='180' width='180' height='130' rx='6' fill='none' stroke='#4a2e1a' stroke-width='5'/>"
           "<circle cx='214' cy='170' r='12' fill='url(#knob)'/>"
           "<rect x='90' y='60' width='80' height='30' rx='5' fill='#f4e7cf' stroke='#c49a6c' stroke-width='3'/></svg>";
}

// Goes through a real file because the document is opened by path. Returns null when the document
// cannot be opened; the reason in `why` is not passed on.
std::shared_ptr<library::SvgPicture> svgPicture(const std::string& name, const std::string& text) {
    // The process id keeps two runs at the same time from overwriting each other's files, and
    // `name` keeps the pictures of one run apart.
    const auto file =
        std::filesystem::temp_directory_path() / ("kabemi-bench-" + std::to_string(getpid()) + "-" + name + ".svg");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened for reading.
    std::ofstream(file) << text;
    std::string why;
    auto doc = library::SvgDocument::open(file, why);
    std::filesystem::remove(file);
    return doc ? library::SvgPicture::make(doc, "", why) : nullptr;
}

// The same picture as a PNG file would give it: one pixel per point, opaque when it covers all.
std::shared_ptr<BitmapData> pngOf(const library::SvgPicture& picture, bool opaque) {
    // The room's wall (760) and floor (360) cover all 1120 rows, so it can do without
    // transparency. The door cannot, as its rounded corners leave pixels uncovered.
    BitmapData pixels(int(picture.width()), int(picture.height()), !opaque, 0);
    cairo_t* cr = cairo_create(pixels.surface());
    cairo_set_source_surface(cr, picture.rasterAt(1), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo painted straight onto the surface, outside the bitmap's own methods, so the change is
    // announced before the pixels are encoded.
    pixels.markChanged();
    return BitmapData::fromPngBytes(pixels.encodePng());
}

// Pictures are shared by every scene, as the library shares them.
struct Art {
    // Members are initialised in the order they are declared, and the PNG versions below are
    // painted from these pictures. The SVG pictures must therefore stay above them.
    std::shared_ptr<library::SvgPicture> rooms[2] = {svgPicture("room0", roomSvg(0)), svgPicture("room1", roomSvg(1))};
    std::shared_ptr<library::SvgPicture> door = svgPicture("door", doorSvg());
    std::shared_ptr<BitmapData> roomPngs[2] = {pngOf(*rooms[0], true), pngOf(*rooms[1], true)};
    std::shared_ptr<BitmapData> doorPng = pngOf(*door, false);
    Library library;
    Art() {
        library.loadFolder(std::filesystem::path(KABEMI_INSTALLED_DIR) / "library",
                           std::filesystem::path(KABEMI_INSTALLED_DIR) / "art");
    }

    // Built on the first call, which comes from a scene's construction in drawFrames. The cost of
    // making the pictures and loading the library thus falls before the timed loop, and
    // registering the benchmarks does not trigger it.
    static Art& shared() {
        static Art art;
        return art;
    }
};

// Makes a new display object on each call around the shared picture data, so the 16 doors of
// maskedList are separate children with their own positions but use one picture.
std::shared_ptr<DisplayObject> picture(RoomArt kind, const std::shared_ptr<library::SvgPicture>& svg,
                                       const std::shared_ptr<BitmapData>& png) {
    if (kind == RoomArt::Svg) return std::make_shared<library::SvgArt>(svg, svg->width(), svg->height());
    return std::make_shared<Bitmap>(png, true);  // as the library places an image
}

// `tone` indexes arrays of two, so it must be 0 or 1.
std::shared_ptr<DisplayObject> room(RoomArt kind, int tone = 0) {
    return picture(kind, Art::shared().rooms[tone], Art::shared().roomPngs[tone]);
}

// A wrapping Japanese text field placed in `parent`.
std::shared_ptr<TextField> addText(Sprite& parent, const std::string& text, Rectangle box, int size,
                                   std::uint32_t rgb) {
    // The format is set as the field's default before any text goes in. The typewriter scene
    // depends on this, since its field starts empty and gets its characters later.
    auto t = parent.addChild(std::make_shared<TextField>());
    TextFormat f;
    f.size = size;
    f.color = rgb;
    t->setDefaultTextFormat(f);
    t->setMultiline(true);
    t->setWordWrap(true);
    t->setX(box.x);
    t->setY(box.y);
    t->setWidth(box.width);
    t->setHeight(box.height);
    t->setText(text);
    return t;
}

// 74 characters: popupOpening sets them at once, typewriter one by one.
const std::string kStory =
    "壁の向こうから、となりの部屋の話し声が聞こえてくる。毎晩同じ時間に、誰かと電話をしているようだ。"
    "今夜はいつもより声が小さい。私はそっと耳を澄ませた。";

// A scene and what the game changes in it before each tick.
struct GameFrame {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    // The default does nothing but can be called, so a scene that sets no step still runs; calling
    // an empty std::function would throw.
    std::function<void()> step = [] {};
};

// If the library has no "Loading" clip, the scene is returned with the room alone and its frames
// show a still picture.
GameFrame transition(RoomArt kind) {
    GameFrame f;
    f.stage->addChild(room(kind));
    auto loading = Art::shared().library.createAs<MovieClip>("Loading");
    if (!loading) return f;
    loading->setX(320);
    loading->setY(560);
    // The clip starts without a parent, so the first step puts it on the stage and plays it from
    // "close". Later steps leave it alone until its parent is null again, then start the next run.
    // The plain stage pointer stays good when the GameFrame is moved, because the stage lives on
    // the heap and is owned by the same object.
    f.step = [stage = f.stage.get(), loading] {
        if (loading->parent() == nullptr) {
            stage->addChild(loading);
            loading->gotoAndPlay("close");
        }
    };
    return f;
}

GameFrame zoomFade(RoomArt kind) {
    GameFrame f;
    f.stage->addChild(room(kind, 0));
    auto next = f.stage->addChild(room(kind, 1));
    // The alpha climbs from 0 to 11/12 and falls back to 0 on the twelfth step, so it changes on
    // every frame and never reaches 1. The 240 timed frames make 20 whole fades.
    f.step = [next, frame = 0]() mutable {
        next->setAlpha((frame % 12) / 12.0);
        ++frame;
    };
    return f;
}

GameFrame popupOpening(RoomArt kind) {
    GameFrame f;
    f.stage->addChild(room(kind));
    auto popup = f.stage->addChild(std::make_shared<Sprite>());
    auto dimmer = popup->addChild(std::make_shared<Sprite>());  // a plain drawable sprite, as the game's
    dimmer->graphics().beginFill(0x000000);
    // Reaches 120 points past the 640 x 1120 room at left and right and 150 at top and bottom: 120
    // + 640 + 120 = 880, 150 + 1120 + 150 = 1420.
    dimmer->graphics().drawRect(-120, -150, 880, 1420);
    auto panel = popup->addChild(std::make_shared<Sprite>());
    // The panel is drawn around its own origin, which sits at the middle of the room, so scaling
    // makes it grow from its centre.
    panel->setX(320);
    panel->setY(560);
    panel->graphics().lineStyle(4, 0xc49a6c);
    panel->graphics().beginFill(0xf4e7cf);
    panel->graphics().drawRoundRect(-270, -240, 540, 480, 30);
    panel->graphics().endFill();
    // A line style lasts until it is replaced; this one, with no width and no alpha, keeps the
    // panel's border off the red button.
    panel->graphics().lineStyle(0, 0, 0);
    panel->graphics().beginFill(0xd9534f);
    panel->graphics().drawRoundRect(-120, 140, 240, 70, 35);
    addText(*panel, "正解！", {-240, -210, 480, 60}, 34, 0x3b2a1e);
    addText(*panel, kStory, {-240, -130, 480, 240}, 26, 0x3b2a1e);
    // Seven opening frames, as a popup's timeline has them.
    f.step = [dimmer, panel, frame = 0]() mutable {
        // t runs from 1/7 to 1. The scale eases out, with large steps first: t = 1/7 gives 0.5 +
        // 0.5 * (1 - 36/49), about 0.63, t = 4/7 about 0.91, and t = 1 exactly 1. The dimmer rises
        // evenly to 0.4.
        const double t = (frame % 7 + 1) / 7.0;
        dimmer->setAlpha(0.4 * t);
        const double scale = 0.5 + 0.5 * (1 - (1 - t) * (1 - t));
        panel->setScaleX(scale);
        panel->setScaleY(scale);
        ++frame;
    };
    return f;
}

GameFrame maskedList(RoomArt kind) {
    GameFrame f;
    f.stage->addChild(room(kind));
    auto list = f.stage->addChild(std::make_shared<Sprite>());
    std::vector<std::shared_ptr<Shape>> icons;
    for (int i = 0; i < 16; ++i) {
        auto door = list->addChild(picture(kind, Art::shared().door, Art::shared().doorPng));
        // Two columns at x = 40 and 340, rows 380 apart: door 5 lands at (340, 760). The last row
        // starts at 2660, so the list is far taller than its mask.
        door->setX(40 + (i % 2) * 300);
        door->setY((i / 2) * 380);
        auto icon = list->addChild(std::make_shared<Shape>());
        icon->graphics().beginFill(0xd9534f);
        icon->graphics().drawCircle(0, 0, 18);
        icon->graphics().beginFill(0xffffff);
        icon->graphics().drawRect(-4, -10, 8, 14);
        // The icon sits in the door's upper right corner. It is a child of the list, not of the
        // door, so it takes the door's position plus an offset.
        icon->setX(door->x() + 240);
        icon->setY(door->y() + 20);
        icons.push_back(icon);
    }
    auto window = f.stage->addChild(std::make_shared<Shape>());
    window->graphics().beginFill(0x000000);
    window->graphics().drawRect(0, 160, 640, 860);
    // The mask is a child of the stage rather than of the list, so it stays in place while the
    // list moves beneath it.
    list->setMask(window);
    // Glides down the list and back, at the fractional speeds a released drag leaves.
    f.step = [list, icons, frame = 0]() mutable {
        // The phase folds into a triangle: y goes from 160 at phase 0 to 160 - 9.37 * 120 = -964.4
        // at phase 120, then back. One round takes 240 frames, as many as are timed, so every run
        // covers the whole glide.
        const int phase = frame % 240;
        list->setY(160 - 9.37 * (phase < 120 ? phase : 240 - phase));
        // Each icon is shown for 12 frames and hidden for 12, three frames ahead of the one before
        // it. Every third frame four of the 16 flip together: at frame 3, icons 3 and 11 go out
        // while 7 and 15 come on.
        for (std::size_t i = 0; i < icons.size(); ++i) icons[i]->setVisible((frame + int(i) * 3) / 12 % 2 == 0);
        ++frame;
    };
    return f;
}

GameFrame typewriter(RoomArt kind) {
    GameFrame f;
    f.stage->addChild(room(kind));
    auto panel = f.stage->addChild(std::make_shared<Sprite>());
    panel->setY(780);
    panel->graphics().beginFill(0x000000, 0.6);
    panel->graphics().drawRoundRect(20, 0, 600, 300, 24);
    auto field = addText(*panel, "", {40, 20, 560, 260}, 28, 0xffffff);
    std::vector<std::string> characters;
    // Split by code point, since these characters take several bytes in UTF-8 and appending single
    // bytes would leave broken text in between.
    for (const char32_t c : text::utf8ToU32(kStory)) characters.push_back(text::u32ToUtf8(std::u32string(1, c)));
    f.step = [field, characters, at = std::size_t{0}]() mutable {
        // Clearing and the first new character happen in one step, so no frame shows an empty
        // field: step 74 completes the text and step 75 shows one character.
        if (at == characters.size()) {
            field->setText("");
            at = 0;
        }
        field->appendText(characters[at++]);
    };
    return f;
}

// Uses the steady clock, which never runs backwards, so clock adjustments cannot distort a frame
// time.
double millisecondsOf(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Runs one scene for one benchmark. The surface and the renderer are kept for all frames, because
// the renderer repaints only what changed since the last one; a fresh pair each time would measure
// full repaints. Step, tick, render and flush all count towards a frame's time.
void drawFrames(benchmark::State& state, GameFrame (*make)(RoomArt), RoomArt kind) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    const Viewport viewport = Viewport::showAll(kWidth, kHeight);
    Renderer renderer;
    GameFrame scene = make(kind);
    const auto frame = [&] {
        scene.step();
        scene.stage->tick();
        renderer.renderStage(*scene.stage, target, viewport);
        cairo_surface_flush(target);
    };
    for (int i = 0; i < 24; ++i) frame();  // past the first frames, whose pictures are new
    std::vector<double> times;
    RenderStats total;
    for (auto _ : state) {
        const double ms = millisecondsOf(frame);
        // Takes seconds, hence the division. With UseManualTime this is the time reported, so the
        // bookkeeping below is left out of it.
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
        // lastStats() tells of the latest render only, so it is added up after every frame.
        total.objectsDrawn += renderer.lastStats().objectsDrawn;
        total.cachesBuilt += renderer.lastStats().cachesBuilt;
    }
    std::sort(times.begin(), times.end());
    // Of 240 sorted times this takes index 120, the upper of the two middle ones, and the line
    // below takes index 216. Multiplying by 9 before dividing by 10 matters in whole numbers, as 9
    // / 10 alone is 0.
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[times.size() * 9 / 10];
    // kAvgIterations divides the sum by the number of iterations, so these two counters read as
    // values per frame.
    state.counters["drawn"] = benchmark::Counter(total.objectsDrawn, benchmark::Counter::kAvgIterations);
    state.counters["cached"] = benchmark::Counter(total.cachesBuilt, benchmark::Counter::kAvgIterations);
    cairo_surface_destroy(target);
}

// Registers each of the five scenes with both kinds of art, under names such as
// BM_GameZoomFade/Png. Only the function pointer and the kind are stored; the scene is built when
// its benchmark runs.
void registerGameFrames() {
    struct Named {
        const char* name;
        GameFrame (*make)(RoomArt);
    };
    for (const Named& n :
         {Named{"Transition", transition}, Named{"ZoomFade", zoomFade}, Named{"PopupOpening", popupOpening},
          Named{"MaskedList", maskedList}, Named{"Typewriter", typewriter}})
        for (const auto& [art, kind] : {std::pair{"Svg", RoomArt::Svg}, std::pair{"Png", RoomArt::Png}})
            benchmark::RegisterBenchmark((std::string("BM_Game") + n.name + "/" + art).c_str(), drawFrames, n.make,
                                         kind)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(240);
}

// The initialiser runs before main, so the benchmarks are known when the library starts. The comma
// expression is there because registerGameFrames returns nothing and a variable needs a value.
const bool registered = (registerGameFrames(), true);

}  // namespace
