// Strips of large art are made from the file's text less the elements that cannot touch them:
// the pixels must be the ones the whole text gives.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/sdl/raster_jobs.h"

using namespace eng;

namespace {

std::shared_ptr<SvgFile> svgOf(std::string bytes, std::string name) {
    auto f = std::make_shared<SvgFile>();
    f->full = std::move(name);
    f->bytes = std::move(bytes);
    f->readRoot();
    return f;
}

// The same file with nothing left out of any strip.
std::shared_ptr<SvgFile> uncut(const SvgFile& f) {
    auto whole = std::make_shared<SvgFile>(f);
    whole->bounds = SvgBounds{};
    return whole;
}

struct Strip {
    int fullW, fullH, y0, rows;
    float scale = 1;  // its share of full size each way
};

Raster jobOf(std::shared_ptr<const SvgFile> f, const Strip& s) {
    Raster r;
    r.path = f->full;
    r.file = std::move(f);
    r.fullW = s.fullW;
    r.fullH = s.fullH;
    r.y0 = s.y0;
    r.rows = s.rows;
    r.padTop = std::min(2, s.y0);
    r.padBottom = std::min(2, s.fullH - s.y0 - s.rows);
    r.scale = s.scale;
    return r;
}

Raster stripOf(std::shared_ptr<const SvgFile> f, const Strip& s) {
    Raster r = jobOf(std::move(f), s);
    r.make();
    return r;
}

// Bytes of the two strips' pixels that differ, and by how much at most; -1: not the same size.
std::pair<long, int> compare(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return {-1, 0};
    long differ = 0;
    int most = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* pa = static_cast<const unsigned char*>(a->pixels) + y * a->pitch;
        const auto* pb = static_cast<const unsigned char*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * a->format->BytesPerPixel; ++x)
            if (pa[x] != pb[x]) {
                ++differ;
                most = std::max(most, std::abs(int(pa[x]) - int(pb[x])));
            }
    }
    return {differ, most};
}

// Makes the strip from the culled and from the whole text; they must match to the byte.
void expectSameStrip(const std::shared_ptr<SvgFile>& f, const Strip& s) {
    SCOPED_TRACE(f->full + " at " + std::to_string(s.fullW) + "x" + std::to_string(s.fullH) + ", rows " +
                 std::to_string(s.y0) + " +" + std::to_string(s.rows) + ", scale " + std::to_string(s.scale));
    Raster cut = stripOf(f, s), whole = stripOf(uncut(*f), s);
    ASSERT_TRUE(cut.surface) << cut.error;
    ASSERT_TRUE(whole.surface) << whole.error;
    auto [differ, most] = compare(cut.surface, whole.surface);
    EXPECT_EQ(differ, 0) << "most by " << most;
    SDL_FreeSurface(cut.surface);
    SDL_FreeSurface(whole.surface);
}

const char* kFixture = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="1000" viewBox="0 0 100 1000">
<defs><linearGradient id="fade" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#102030"/><stop offset="1" stop-color="#405060"/></linearGradient></defs>
<!-- a note -->
<rect x="0" y="0" width="100" height="30" fill="url(#fade)"/>
<circle cx="50" cy="900" r="20" fill="#a00002"/>
<g transform="translate(0 880)"><rect x="10" y="-870" width="20" height="20" fill="#a00003"/></g>
<g transform="translate(0 800)" opacity="0.5"><rect x="10" y="0" width="20" height="10" fill="#a00004"/><g><circle cx="5" cy="5" r="2" fill="#a00009"/></g></g>
<g transform="rotate(90 50 500)"><rect x="-450" y="495" width="1000" height="10" fill="#a0000a"/></g>
<path d="m 10 950 l 5 5 h -5 z" fill="#a00005"/>
<path d="M 20 600 A 300 300 0 1 1 80 600" fill="none" stroke="#a0000b" stroke-width="3"/>
<line x1="0" y1="65" x2="100" y2="65" stroke="#a0000c" stroke-width="40"/>
<text x="0" y="990" fill="#a00006">far</text>
<rect x="0" y="950" width="5" height="5" style="fill:#a00007"/>
<rect x="0" y="960" width="5" height="5" transform="skewX(10)" fill="#a00008"/>
</svg>
)svg";

}  // namespace

TEST(SvgCulling, AStripLeavesOutWhatLiesElsewhereAndKeepsWhatIsNotUnderstood) {
    auto f = svgOf(kFixture, "fixture.svg");
    ASSERT_GT(f->width, 0);
    const std::string top = jobOf(f, {100, 1000, 0, 50}).stripText();
    struct Case {
        const char* marker;
        bool kept;
        const char* why;
    };
    const Case cases[] = {
        {"url(#fade)", true, "a rect in the strip"},
        {"<linearGradient id=\"fade\"", true, "definitions"},
        {"a note", true, "comments"},
        {"#a00002", false, "a circle far below"},
        {"#a00003", true, "a rect moved into the strip by its group"},
        {"translate(0 800)", false, "a group wholly far below"},
        {"#a00009", false, "inside that group"},
        {"#a0000a", true, "a bar turned upright by its group, through the strip"},
        {"#a00005", false, "a relative path far below"},
        {"#a0000b", true, "an arc that bulges up into the strip"},
        {"#a0000c", true, "a line below the strip whose stroke reaches it"},
        {"#a00006", true, "text, not understood"},
        {"#a00007", true, "a style, not understood"},
        {"#a00008", true, "a skew, not understood"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(top.find(c.marker) != std::string::npos, c.kept) << c.why << " (" << c.marker << ")";
    EXPECT_NE(top.find("</svg>"), std::string::npos);

    // The bottom keeps what is there, and what is near the top is gone.
    const std::string bottom = jobOf(f, {100, 1000, 880, 120}).stripText();
    EXPECT_NE(bottom.find("#a00002"), std::string::npos);
    EXPECT_NE(bottom.find("#a00005"), std::string::npos);
    EXPECT_EQ(bottom.find("#a00003"), std::string::npos);

    // And every strip looks as the whole text draws it.
    for (Strip s : {Strip{100, 1000, 0, 50}, Strip{100, 1000, 40, 40}, Strip{300, 3000, 200, 90},
                    Strip{100, 1000, 480, 40}, Strip{100, 1000, 880, 120}, Strip{50, 500, 300, 20}})
        expectSameStrip(f, s);
}

TEST(SvgCulling, FilesNotUnderstoodAreMadeWhole) {
    // A style sheet reaches across elements, and a reference can draw an element elsewhere.
    for (const char* extra : {"<style>.a{fill:red}</style>", "<use href=\"#x\" y=\"900\"/>"}) {
        std::string text = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"100\">") +
                           extra + "<rect id=\"x\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>" +
                           "<circle cx=\"5\" cy=\"90\" r=\"2\" fill=\"#a00001\"/></svg>";
        auto f = svgOf(text, "unread.svg");
        ASSERT_GT(f->width, 0) << extra;
        EXPECT_EQ(f->bounds.elements(), 0u) << extra;
        EXPECT_NE(jobOf(f, {10, 100, 0, 10}).stripText().find("#a00001"), std::string::npos) << extra;
    }
}

// Every picture of the game, strips at the top, middle and bottom, at a few sizes; a test for
// each folder of art.
class SvgCullingArt : public testing::TestWithParam<std::string> {};

std::vector<std::string> artFolders() {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(SMILE_SOURCE_DIR "/assets/art"))
        if (e.is_directory()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_P(SvgCullingArt, StripsMatchTheWholeText) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(fs::path(SMILE_SOURCE_DIR "/assets/art") / GetParam()))
        if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto f = svgOf(bytes.str(), path.lexically_relative(SMILE_SOURCE_DIR).string());
        ASSERT_GT(f->width, 0) << f->full << ": the root's size is not read";
        // The culling is at work on the game's art (not given up on the file).
        EXPECT_GT(f->bounds.elements(), 0u) << f->full << " is always made whole";
        for (int fullW : {1000, 1800, 3000}) {
            const int fullH = std::max(1, int(std::ceil(f->height * float(fullW) / f->width)));
            for (int rows : {20, 120}) {
                rows = std::min(rows, fullH);
                for (int y0 : {0, (fullH - rows) / 2, fullH - rows}) expectSameStrip(f, {fullW, fullH, y0, rows});
            }
            // Strips made smaller: far rows of a zoom, and a stand-in for rows no view shows.
            const int rows = std::min(120, fullH);
            for (float scale : {0.55f, 1.f / 8}) expectSameStrip(f, {fullW, fullH, (fullH - rows) / 2, rows, scale});
        }
    }
}

// A strip made at a share of full size (a zoom's far rows) is those rows of the whole picture made
// at that size, the rows beyond its own included: it is drawn in place, with no seam.
TEST(SvgCulling, AStripMadeSmallerIsThoseRowsOfThePictureMadeAtItsSize) {
    std::ifstream in(SMILE_SOURCE_DIR "/tests/fixtures/art/rungs.svg", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto f = svgOf(bytes.str(), "rungs.svg");
    ASSERT_GT(f->width, 0);
    Raster whole;
    whole.path = f->full;
    whole.file = f;
    whole.w = whole.h = 500;
    whole.make();
    ASSERT_TRUE(whole.surface) << whole.error;
    for (int y0 : {400, 800}) {
        SCOPED_TRACE("rows " + std::to_string(y0) + " + 200 of 1000, at half size");
        Raster strip = stripOf(f, {1000, 1000, y0, 200, 0.5f});
        ASSERT_TRUE(strip.surface) << strip.error;
        ASSERT_EQ(strip.stripWidth(), 500);
        ASSERT_EQ(strip.ownRows(), 100);
        ASSERT_EQ(strip.surface->h, strip.padTop + 100 + strip.padBottom);
        // The same rows cut from the whole picture at 500 x 500.
        SDL_Surface* rows = SDL_CreateRGBSurfaceWithFormat(0, 500, strip.surface->h, 32, whole.surface->format->format);
        ASSERT_NE(rows, nullptr);
        for (int y = 0; y < rows->h; ++y)
            std::memcpy(static_cast<Uint8*>(rows->pixels) + y * rows->pitch,
                        static_cast<const Uint8*>(whole.surface->pixels) + (y0 / 2 - strip.padTop + y) * whole.surface->pitch, 500 * 4);
        auto [differ, most] = compare(strip.surface, rows);
        EXPECT_LE(most, 6) << differ << " bytes differ";
        SDL_FreeSurface(rows);
        SDL_FreeSurface(strip.surface);
    }
    SDL_FreeSurface(whole.surface);
}

INSTANTIATE_TEST_SUITE_P(Art, SvgCullingArt, testing::ValuesIn(artFolders()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(SvgCulling, AStripOfTheHallLeavesOutMostOfIt) {
    std::ifstream in(SMILE_SOURCE_DIR "/assets/art/hall/room.svg", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto f = svgOf(bytes.str(), "hall/room.svg");
    ASSERT_GT(f->bounds.elements(), 300u);
    const int fullW = 3000, fullH = int(std::ceil(f->height * float(fullW) / f->width));
    const std::string strip = jobOf(f, {fullW, fullH, fullH / 2, 40}).stripText();
    EXPECT_LT(strip.size(), f->bytes.size() / 2);
}
