// Smile Safari: command line, front end choice, the main loop and autoplay.
//
//   smile-safari [--headless] [--fixed-step] [--seed N] [--autoplay] [--seconds S] [--playthroughs N]
//                [--frames N] [--screenshot-dir DIR] [--ads fill|nofill|slow|fail] [--window WxH]
//                [--check-scenes] [--data-dir DIR] [--component-reference] [--update-docs FILE]
//                [--check-docs FILE] [--scene-dir DIR] [--monkey N] [--save-dir DIR] [--help]
//
// The data (scenes, art, sounds) are found beside the executable: an install's
// share/smile-safari, or the build folder's assets; --data-dir or SMILE_SAFARI_DATA point
// elsewhere. Nothing of the source or build tree is compiled in.
// Without a display the game says so and runs headless with --autoplay. The same options and
// seed give the same trace lines: the headless front end has a fixed frame, and autoplay
// counts frames, not wall time.
#include <charconv>
#include <cmath>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "app/driver.h"
#include "app/monkey.h"
#include "flow/patients.h"
#include "platform/ads/ads.h"
#include "platform/app_entry.h"
#include "platform/core/assets.h"
#include "platform/core/reference.h"
#include "platform/core/scene.h"
#include "platform/core/scene_check.h"
#include "platform/frontend.h"
#include "platform/platform.h"

namespace {

// The hall and one treatment room per patient.
constexpr int kSceneCount = patients::kSceneCount;

struct Options {
    bool headless = false;
    bool fixedStep = false;  // every frame 1/60 s of game time, in the window too
    bool byTouch = false;    // autoplay's moves made as real touches by the page's touch screen
    bool seeded = false;
    uint32_t seed = 0;
    bool autoplay = false;
    double seconds = 0;    // 0: no limit
    int playthroughs = 0;  // 0: no limit
    long long frames = 0;  // 0: no limit
    std::string screenshotDir;
    eng::ads::Mode ads = eng::ads::Mode::fill;
    bool checkScenes = false;
    std::string dataDir;
    std::string saveDir;  // empty: the user's data folder in the window, nothing saved headless
    int width = 1280, height = 720;  // the window's starting size; the screen's when headless
    bool printReference = false;
    std::string updateDocs, checkDocs;  // a document holding the component reference
    std::string sceneDir;  // empty: the shipped scenes
    int monkey = 0;        // random pointer events (per burst with --autoplay)
};

const char* const kUsage =
    "Usage: smile-safari [options]\n"
    "  --headless             no window and no sound; fixed 1/60 s frames\n"
    "  --seed N               seed the random source (same seed, same game)\n"
    "  --fixed-step           every frame is 1/60 s of game time, also in the window\n"
    "  --autoplay-touch       with --autoplay, each move is made as a real touch by a touch\n"
    "                         screen outside the game (the browser test); the game waits for it\n"
    "  --autoplay             the game plays itself through pointer input\n"
    "  --seconds S            stop after S seconds of game time\n"
    "  --playthroughs N       stop after N returns to the waiting hall\n"
    "  --frames N             stop after N frames\n"
    "  --screenshot-dir DIR   write a PNG at each scene load and every 2 s of game time\n"
    "  --ads MODE             simulated ad network: fill, nofill, slow or fail (default fill)\n"
    "  --window WxH           the window's starting size (headless: the screen's size), 1280x720\n"
    "  --check-scenes         check every scene file and asset, then exit\n"
    "  --data-dir DIR         the folder of scenes/, art/, anim/ and sounds/ (default: found\n"
    "                         beside the program; also SMILE_SAFARI_DATA)\n"
    "  --save-dir DIR         keep the sticker board and the sound switches in DIR (default:\n"
    "                         the user's data folder in the window; headless saves nothing)\n"
    "  --component-reference  print the reference of every registered component (markdown)\n"
    "  --update-docs FILE     rewrite the component reference between the markers of FILE\n"
    "  --check-docs FILE      exit non-zero when FILE's component reference is out of date\n"
    "  --scene-dir DIR        read the scene files from DIR instead of the shipped ones\n"
    "  --monkey N             N random pointer events (seeded by --seed); with --autoplay a\n"
    "                         burst of N before each scene's play\n"
    "  --help                 this text\n";

// A whole number from lo to hi, written out in full ("2x", "-1" and "1e3" are not counts).
std::optional<long long> wholeNumber(const char* text, long long lo, long long hi) {
    long long n = 0;
    const char* end = text + std::strlen(text);
    auto [at, ec] = std::from_chars(text, end, n);
    if (ec != std::errc() || at != end || at == text || n < lo || n > hi) return std::nullopt;
    return n;
}

// A finite number of seconds above 0, written out in full.
// (strtod, as not every C++ library reads floating-point numbers with from_chars; what from_chars
// would refuse is refused first: a leading space or sign, hexadecimal.)
std::optional<double> positiveSeconds(const char* text) {
    if (!*text || std::isspace(static_cast<unsigned char>(*text)) || *text == '+' || std::strpbrk(text, "xX"))
        return std::nullopt;
    char* at = nullptr;
    errno = 0;
    const double s = std::strtod(text, &at);
    if (errno == ERANGE || at == text || *at != '\0' || !std::isfinite(s) || s <= 0) return std::nullopt;
    return s;
}

// Parses the command line; returns an exit code >= 0 when the program should stop at once.
// A value that makes no sense (a count of 0 or below, a seed out of range, a trailing letter)
// is refused with one line and status 2: nothing is silently changed or left to run for ever.
int parse(int argc, char** argv, Options& o) {
    constexpr long long kMaxInt = std::numeric_limits<int>::max();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                eng::diagnostic("app", a + " needs " + what);
                std::cerr << kUsage;
                return nullptr;
            }
            return argv[++i];
        };
        auto refuse = [&](const std::string& wants, const char* v) {
            eng::diagnostic("app", a + " takes " + wants + ", not '" + v + "'");
            return 2;
        };
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fixed-step") {
            o.fixedStep = true;
        } else if (a == "--autoplay-touch") {
            o.byTouch = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--check-scenes") {
            o.checkScenes = true;
        } else if (a == "--component-reference") {
            o.printReference = true;
        } else if (a == "--update-docs" || a == "--check-docs") {
            const char* v = value("a markdown file");
            if (!v) return 2;
            (a == "--update-docs" ? o.updateDocs : o.checkDocs) = v;
        } else if (a == "--seed") {
            const char* v = value("a number");
            if (!v) return 2;
            auto n = wholeNumber(v, 0, std::numeric_limits<uint32_t>::max());
            if (!n) return refuse("a whole number from 0 to 4294967295", v);
            o.seed = static_cast<uint32_t>(*n);
            o.seeded = true;
        } else if (a == "--seconds") {
            const char* v = value("a number of seconds");
            if (!v) return 2;
            auto s = positiveSeconds(v);
            if (!s) return refuse("a number of seconds above 0", v);
            o.seconds = *s;
        } else if (a == "--playthroughs") {
            const char* v = value("a count");
            if (!v) return 2;
            auto n = wholeNumber(v, 1, kMaxInt);
            if (!n) return refuse("a whole number from 1", v);
            o.playthroughs = static_cast<int>(*n);
        } else if (a == "--frames") {
            const char* v = value("a count");
            if (!v) return 2;
            auto n = wholeNumber(v, 1, std::numeric_limits<long long>::max());
            if (!n) return refuse("a whole number from 1", v);
            o.frames = *n;
        } else if (a == "--screenshot-dir") {
            const char* v = value("a folder");
            if (!v) return 2;
            o.screenshotDir = v;
        } else if (a == "--save-dir") {
            const char* v = value("a folder");
            if (!v) return 2;
            o.saveDir = v;
        } else if (a == "--data-dir") {
            const char* v = value("a folder");
            if (!v) return 2;
            o.dataDir = v;
        } else if (a == "--monkey") {
            const char* v = value("a number of events");
            if (!v) return 2;
            auto n = wholeNumber(v, 0, kMaxInt);
            if (!n) return refuse("a whole number from 0", v);
            o.monkey = static_cast<int>(*n);
        } else if (a == "--scene-dir") {
            const char* v = value("a folder");
            if (!v) return 2;
            o.sceneDir = v;
        } else if (a == "--ads") {
            const char* v = value("fill, nofill, slow or fail");
            if (!v) return 2;
            auto mode = eng::ads::parseMode(v);
            if (!mode) return refuse("fill, nofill, slow or fail", v);
            o.ads = *mode;
        } else if (a == "--window") {
            const char* v = value("a size such as 1280x720");
            if (!v) return 2;
            int w = 0, h = 0;
            char x = 0, rest = 0;
            if (std::sscanf(v, "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 ||
                w > 8192 || h > 8192)
                return refuse("WIDTHxHEIGHT in pixels (64..8192)", v);
            o.width = w;
            o.height = h;
        } else {
            eng::diagnostic("app", "unknown option '" + a + "'");
            std::cerr << kUsage;
            return 2;
        }
    }
    return -1;
}

// --component-reference, --update-docs and --check-docs; an exit code, or -1 when none applies.
int reference(const Options& opt, const char* self) {
    namespace ref = eng::reference;
    if (opt.printReference) {
        std::cout << ref::components();
        return 0;
    }
    const std::string& file = !opt.updateDocs.empty() ? opt.updateDocs : opt.checkDocs;
    if (file.empty()) return -1;
    std::optional<std::string> doc = eng::assets::readFile(file);
    std::optional<std::string> now = doc ? ref::extract(*doc) : std::nullopt;
    if (!now) {
        std::cerr << file << ": " << (doc ? "no component reference markers" : "cannot read the file") << "\n";
        return 1;
    }
    const std::string generated = ref::components();
    if (!opt.checkDocs.empty()) {
        if (*now == generated) return 0;
        std::cerr << file << ": the component reference differs from the registered components; regenerate it with\n"
                  << "  " << self << " --update-docs " << file << "\n";
        return 1;
    }
    ref::splice(*doc, generated);
    std::ofstream out(file, std::ios::binary);
    out << *doc;
    return out ? 0 : 1;
}

// Without data or a working hall there is no game: one line says why, and where a player sits
// at a screen (not headless, not a check) a message box says it too, with no window needed.
int cannotStart(const Options& opt, const std::string& why, const std::string& details = "") {
    eng::diagnostic("app", why);
    if (!opt.headless && !opt.checkScenes)
        eng::showStartupMessage("Smile Safari cannot start", details.empty() ? why : why + "\n\n" + details);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (int code = parse(argc, argv, opt); code >= 0) return code;
    if (int code = reference(opt, argv[0]); code >= 0) return code;

    std::string tried;
    auto data = eng::assets::findDataDir(opt.dataDir, &tried);
    if (!data)
        return cannotStart(opt, "no game data (scenes/0-*.json) found; looked in: " + tried +
                                    " (use --data-dir DIR or SMILE_SAFARI_DATA)");
    eng::assets::useDataDir(*data);
    // Scenes from elsewhere (a broken copy, say), with the game's own art and sounds.
    if (!opt.sceneDir.empty()) eng::assets::setSceneDir(opt.sceneDir);

    if (opt.checkScenes) {
        int faults = eng::checkScenes(eng::assets::sceneDir(), std::cout, kSceneCount);
        return faults == 0 ? 0 : 1;
    }

    // Every scene is read once before the game starts: a treatment room with faults is named
    // here (the game brings the player back to the hall should it be asked for), and without a
    // hall there is no game, so it says why and stops instead of showing a black window.
    std::string hallFaults;
    for (int index = 0; index < kSceneCount; ++index) {
        eng::yieldToPage(0);  // in the browser the page keeps moving while the game starts
        eng::LoadResult r = eng::loadSceneByIndex(eng::assets::sceneDir(), index, true);
        if (r.scene) continue;
        for (const std::string& line : r.faults) {
            std::cerr << line << "\n";
            if (index == 0) hallFaults += line + "\n";
        }
    }
    if (!hallFaults.empty())
        return cannotStart(opt, "The waiting hall (scene 0) cannot be loaded, so the game cannot start.", hallFaults);
    if (!opt.screenshotDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opt.screenshotDir, ec);
        if (ec || !std::filesystem::is_directory(opt.screenshotDir, ec)) {
            eng::diagnostic("app", "--screenshot-dir: cannot make the folder '" + opt.screenshotDir + "'" +
                                       (ec ? " (" + ec.message() + ")" : ""));
            return 2;
        }
    }

    eng::FrontendOptions fopt;
    fopt.icon = "art/icon/smile-safari.svg";
    fopt.width = opt.width;
    fopt.height = opt.height;
    std::unique_ptr<eng::Frontend> frontend;
    if (!opt.headless) {
        std::string error;
        frontend = eng::makeWindowFrontend(fopt, &error);
        if (!frontend) {
            eng::diagnostic("app", "no display could be opened (" + error + "): running headless with --autoplay instead");
            opt.headless = true;
            opt.autoplay = true;
        }
    }
    if (!frontend) frontend = eng::makeHeadlessFrontend(fopt);
    eng::yieldToPage();

    eng::Engine::Options eopt;
    eopt.seed = opt.seed;
    eopt.seeded = opt.seeded;
    eopt.fixedStep = opt.headless || opt.fixedStep;
    eopt.screenWidth = fopt.width;
    eopt.screenHeight = fopt.height;
    eng::Engine engine(eopt);
    // The sticker board and the sound switches: in the folder given, else in the user's data
    // folder when a player plays in the window. Headless runs save nothing unless given one.
    std::string saveDir = opt.saveDir;
    if (saveDir.empty() && !opt.headless) saveDir = eng::save::userFolder();
    if (!saveDir.empty()) eng::save::install(eng::save::folderStore(saveDir));
    eng::yieldToPage();
    // A player watches only in the window; headless, full-screen ads close by themselves.
    eng::ads::install(engine, opt.ads, !opt.headless);
    eng::yieldToPage(0);  // opening the sound device makes the browser's audio context: a span of its own
    if (!opt.headless) {
        // The device opens beside the first frames; with no audio device the game stays silent.
        if (auto mixer = eng::makeMixerAudioAsync()) engine.setAudioBackend(std::move(mixer));
    }

    int loadsSeen = 0;
    int returns = 0;  // loads of the hall after the first
    int shots = 0, shotsWritten = 0;
    double nextShot = 0;
    auto shoot = [&](const char* why) {
        char name[96];
        std::snprintf(name, sizeof name, "/shot-%04d-scene%d-%s-%07.2fs.png", shots++, engine.sceneIndex(), why,
                      engine.gameTime());
        if (frontend->screenshot(engine, opt.screenshotDir + name)) ++shotsWritten;
        else eng::diagnostic("app", "screenshot failed: " + opt.screenshotDir + name);
    };

    auto frameFn = [&] {
        // Autoplay owns the pointer: real input must not move it (unless autoplay's moves are
        // themselves made as real touches).
        eng::PointerState scripted = engine.pointer();
        if (!frontend->pump(engine)) throw app::StopRun("window closed");
        if (opt.autoplay && !opt.byTouch) engine.setPointer(scripted);
        engine.frame(frontend->frameSeconds());
        frontend->present(engine);

        if (engine.loadsDone() != loadsSeen) {
            loadsSeen = engine.loadsDone();
            if (engine.sceneIndex() == 0 && loadsSeen > 1) ++returns;
            if (!opt.screenshotDir.empty()) shoot("load");
        }
        if (!opt.screenshotDir.empty() && engine.gameTime() >= nextShot) {
            shoot("time");
            nextShot += 2.0;
        }
        if (opt.seconds > 0 && engine.gameTime() >= opt.seconds) throw app::StopRun("time limit");
        if (opt.playthroughs > 0 && returns >= opt.playthroughs) throw app::StopRun("play-throughs done");
        if (opt.frames > 0 && (long long)engine.frameCount() >= opt.frames) throw app::StopRun("frame limit");
    };

    eng::yieldToPage();
    engine.start(0);
    app::Driver driver(engine, frameFn);
    if (opt.byTouch) {
        if (!opt.autoplay || !frontend->requestTouch(false, {0, 0})) {
            eng::diagnostic("app", "--autoplay-touch needs --autoplay and a touch screen outside the game (the browser's page)");
            return 2;
        }
        driver.touchBy([&](bool down, eng::Vec2 at) { frontend->requestTouch(down, at); });
    }
    try {
        app::Monkey monkey(opt.seed);
        if (opt.autoplay) {
            app::SceneScript burst;
            if (opt.monkey > 0) burst = [&](app::Driver& d) { monkey.burst(d, opt.monkey); };
            app::runAutoplay(driver, burst);
        } else {
            if (opt.monkey > 0) {
                driver.frames(1);  // the first scene's load
                monkey.burst(driver, opt.monkey);
                // Done, unless a time or play-through limit says how long to go on.
                if (opt.seconds <= 0 && opt.playthroughs <= 0) throw app::StopRun("monkey done");
            }
            for (;;) frameFn();
        }
    } catch (const app::StopRun&) {
        // The run ended as asked.
    } catch (const std::exception& e) {
        eng::diagnostic("app", e.what());
        return eng::endOfRun(1);
    }
    if (shots > 0 && shotsWritten == 0) {
        eng::diagnostic("app", "none of the " + std::to_string(shots) + " screenshots could be written to " +
                                   opt.screenshotDir);
        return eng::endOfRun(1);
    }
    return eng::endOfRun(0);
}
