// Every screen shape from 5:4 tablets to 21:9 phones, headless, drawn off screen: the hall's art
// covers the whole view all through the drift and the walk, and in each treatment room after the
// zoom nothing shows the clear colour and the mouth, the tray, every tool's grip, the bars with
// their pictures and the indicator are whole on screen, clear of the banner strip and of the
// outer 3 % of the screen. The shots are kept in the build folder (screens/) to be looked at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/sdl/sdl_canvas.h"
#include "flow/patients.h"
#include "services/AdsManager.h"
#include "services/StickerBook.h"
#include "tests/support/finale_watch.h"
#include "tests/support/playthrough.h"
#include "tests/support/screen_boxes.h"

namespace {

using boxes::Box;
using boxes::spriteBox;
using boxes::uiBox;
using boxes::worldBox;

using playthrough::Game;

struct Shape {
    int w, h;
    const char* name;
};
const Shape kShapes[] = {
    {1280, 1024, "5x4"}, {1024, 768, "4x3"}, {1280, 720, "16x9"}, {2400, 1080, "20x9"}, {2520, 1080, "21x9"},
};

// Every patient's room.
using Room = patients::Patient;
const auto kRooms = patients::all();

const eng::Color kClear{1, 0, 1, 1};  // the camera's clear colour while a shot is taken

// An off-screen canvas of one screen size, with the pixels readable.
class Shot {
public:
    Shot(int w, int h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        canvas_ = std::make_unique<eng::SdlCanvas>(renderer_);
    }
    ~Shot() {
        canvas_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    // Draws the frame with the clear colour set apart; returns the pixels that show it.
    int take(eng::Engine& e, const std::string& saveAs = "") {
        auto cam = eng::Camera::main();
        eng::Color keep = cam->background;
        cam->background = kClear;
        canvas_->beginFrame();
        e.draw(*canvas_);
        SDL_RenderPresent(renderer_);
        cam->background = keep;
        if (!saveAs.empty()) {
            std::filesystem::create_directories(SMILE_BUILD_DIR "/screens");
            canvas_->savePng(SMILE_BUILD_DIR "/screens/" + saveAs + ".png");
        }
        int n = 0;
        for (int y = 0; y < surface_->h; ++y) {
            auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
            for (int x = 0; x < surface_->w; ++x)
                n += row[4 * x] == 255 && row[4 * x + 1] == 0 && row[4 * x + 2] == 255;
        }
        return n;
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<eng::SdlCanvas> canvas_;
};

// The banner where the advertising manager shows it.
Box bannerBox(const Shape& sh) {
    eng::ads::Rect b = eng::ads::bannerRect(AdsManager::Instance->_BannerAd._AdPosition, eng::ads::AdSize::Banner, sh.w, sh.h);
    return {b.x, b.y, b.x + b.w, b.y + b.h};
}

// No face shown in the scene (the parts of every PatientFace, whatever its mood) is under the banner.
void expectFacesClearOf(const eng::Engine& e, const Box& banner, const std::string& when) {
    int faces = 0;
    for (eng::ObjectRef o : e.allObjects()) {
        auto face = o->get<PatientFace>();
        Box f{};
        if (!face || !o->activeInHierarchy() || !playthrough::faceBox(*face, f)) continue;
        ++faces;
        EXPECT_FALSE(f.overlaps(banner)) << o->name << "'s face " << f << " under the banner " << banner << " " << when;
    }
    EXPECT_GT(faces, 0) << when;
}

void collect(eng::ObjectRef o, std::vector<eng::ObjectRef>& out) {
    out.push_back(o);
    for (eng::ObjectRef c : o->children()) collect(c, out);
}

class ScreenShape : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShape, HallArtCoversTheViewThroughTheDriftAndTheWalk) {
    const Shape& sh = GetParam();
    Game game(playthrough::seedForPick(4));
    game.engine().setScreenSize(sh.w, sh.h);
    app::Driver& d = game.driver();
    Shot shot(sh.w, sh.h);
    std::string name = std::string("hall-") + sh.name;
    EXPECT_EQ(shot.take(game.engine(), name + "-start"), 0) << "at the start";
    // The drift, to its end and a little beyond.
    for (int i = 0; i < 6; ++i) {
        d.wait(1.0f);
        EXPECT_EQ(shot.take(game.engine(), i == 5 ? name + "-drifted" : ""), 0) << "drift, " << i + 1 << " s";
    }
    EXPECT_LE(d.position("Main Camera").x, -14.0f) << "the drift has ended";
    // The walk, until the room loads.
    game.tapSeatedPatient();
    int shots = 0;
    while (game.loadsOf(4) == 0 && shots < 40) {
        d.wait(0.5f);
        if (game.loadsOf(4) == 0) {
            EXPECT_EQ(shot.take(game.engine(), shots == 8 ? name + "-walk" : ""), 0) << "walk " << shots;
        }
        ++shots;
    }
    EXPECT_EQ(game.loadsOf(4), 1);
}

// The hall with the sticker offer up: at the start and through the drift, no part of the banner,
// the board or the offer covers the seated patient (its face and all); a tap on it still takes it
// out of its seat.
TEST_P(ScreenShape, TheHallsBannerBoardAndOfferLeaveEverySeatedPatientClear) {
    const Shape& sh = GetParam();
    for (const patients::Patient& p : patients::all()) {
        SCOPED_TRACE(p.name);
        Game game(playthrough::seedForPick(p.pick), false);
        StickerBook::pendingOffer = "panda";
        game.start();
        game.engine().setScreenSize(sh.w, sh.h);
        app::Driver& d = game.driver();
        ASSERT_TRUE(d.active("stickerOfferPanel"));
        const Box banner = bannerBox(sh);
        std::vector<eng::ObjectRef> ui;
        collect(d.find("StickerBoard"), ui);
        collect(d.find("StickerOffer"), ui);
        for (int i = 0; i <= 6; ++i) {
            const std::string when = "after " + std::to_string(i) + " s";
            const Box seated = spriteBox(d.find(p.seatedName));
            EXPECT_FALSE(seated.overlaps(banner)) << "the banner " << banner << " over " << seated << " " << when;
            for (eng::ObjectRef o : ui)
                if (o->get<eng::UIRect>() && o->get<eng::Image>()) {
                    EXPECT_FALSE(uiBox(o, game.engine()).overlaps(seated))
                        << o->name << " " << uiBox(o, game.engine()) << " over the seated patient " << seated << " " << when;
                }
            if (i < 6) d.wait(1.0f);
        }
        game.tapSeatedPatient();
        d.frames(2);
        EXPECT_TRUE(d.active(p.walkingName)) << "the tap reached the patient";
    }
    // The room's own art (its wall, wainscot and floor) reaches both screen edges wherever the
    // camera goes: the drift's end on the left, the door end of the walk on the right.
    Game game(playthrough::seedForPick(1));
    game.engine().setScreenSize(sh.w, sh.h);
    app::Driver& d = game.driver();
    eng::ObjectRef cam = d.find("Main Camera");
    for (float x : {-14.0f, 1.32f}) {
        cam->setPosition({x, cam->position().y, cam->position().z});
        const Box room = spriteBox(d.find("room"));
        EXPECT_LE(room.x0, 0) << "camera at " << x;
        EXPECT_GE(room.x1, float(sh.w)) << "camera at " << x << ": floor to the right edge";
    }
}

TEST_P(ScreenShape, EachRoomAfterTheZoomIsWholeAndClearOfTheBannerAndTheEdges) {
    const Shape& sh = GetParam();
    for (const Room& room : kRooms) {
        SCOPED_TRACE(room.name);
        Game game(playthrough::seedForPick(room.pick));
        game.engine().setScreenSize(sh.w, sh.h);
        app::Driver& d = game.driver();
        ASSERT_TRUE(game.enterTreatment());
        ASSERT_TRUE(game.zoomIn());
        d.wait(1.0f);  // the tray has slid in
        Shot shot(sh.w, sh.h);
        EXPECT_EQ(shot.take(game.engine(), std::string(room.name) + "-" + sh.name), 0);

        const float mx = 0.03f * sh.w, my = 0.03f * sh.h;
        const Box inner{mx, my, sh.w - mx, sh.h - my};
        const Box banner = bannerBox(sh);
        auto whole = [&](const Box& x, const std::string& what) {
            EXPECT_TRUE(x.x0 >= inner.x0 && x.x1 <= inner.x1 && x.y0 >= inner.y0 && x.y1 <= inner.y1)
                << what << " " << x << " not inside " << inner;
            EXPECT_FALSE(x.overlaps(banner)) << what << " " << x << " under the banner " << banner;
        };

        const Box mouth = spriteBox(d.find("Mouth"));
        whole(mouth, "the mouth");
        // The faces, and every target in the mouth, shown now or later.
        expectFacesClearOf(game.engine(), banner, "in the room");
        {
            std::vector<eng::ObjectRef> inMouth;
            collect(d.find("Mouth"), inMouth);
            for (eng::ObjectRef t : inMouth)
                if (!t->tag.empty() && t->get<eng::SpriteRenderer>()) {
                    EXPECT_FALSE(spriteBox(t).overlaps(banner)) << t->name << " (" << t->tag << ") under the banner";
                }
        }
        whole(spriteBox(d.find("Tray")), "the tray");
        const Box indicator = uiBox(d.find("ToolIndicator"), game.engine());
        whole(indicator, "the indicator");
        EXPECT_FALSE(indicator.overlaps(mouth)) << "the indicator over the mouth";
        // Every slot's grip, shown now or later; every bar and every picture beside it, the
        // tools' and those the table and the mouth carry (a shared bar, the bin's).
        eng::ObjectRef tray = d.find("Tray");
        std::vector<eng::ObjectRef> all;
        for (int i = 0; i < tray->childCount(); ++i) {
            eng::ObjectRef slot = tray->child(i);
            std::vector<eng::ObjectRef> tools{slot};  // a slot without a sprite holds its tool
            if (slot->get<eng::SpriteRenderer>().empty()) tools = slot->children();
            for (eng::ObjectRef tool : tools)
                for (const auto& c : tool->components())
                    if (auto* col = dynamic_cast<const eng::Collider*>(c.get()); col && col->mask == 0)
                        whole(worldBox(tool->position().xy() + col->offset, col->size), tool->name + "'s grip");
            collect(slot, all);
        }
        collect(d.find("table"), all);
        collect(d.find("Mouth"), all);
        for (eng::ObjectRef o : all) {
            if (o->get<eng::UIRect>().empty()) continue;
            Box ui = uiBox(o, game.engine());
            whole(ui, o->name);
            EXPECT_FALSE(ui.overlaps(mouth)) << o->name << " " << ui << " over the mouth " << mouth;
        }
        // A bin that has left after its stage is out of sight, not peeking in at the bottom.
        if (eng::ObjectRef bin = d.find("Dustbin")) {
            bin->setActive(true);
            bin->get<eng::Animator>()->play("backmove");
            d.wait(1.0f);
            const Box gone = spriteBox(bin);
            EXPECT_FALSE(gone.overlaps({0, 0, float(sh.w), float(sh.h)})) << "the bin that left " << gone;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShape, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
