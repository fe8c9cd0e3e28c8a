// Pages of small art: where rasters go, what their places hold, and pages taken again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/texture_atlas.h"

namespace {

using eng::TextureAtlas;
constexpr int kWidth = TextureAtlas::kWidth, kHeight = TextureAtlas::kHeight;

// A raster whose every pixel tells which raster and which pixel it is.
Uint32 pixelOf(int id, int x, int y) { return 0xff000000u | Uint32(id) << 18 | Uint32(x % 512) << 9 | Uint32(y % 512); }

SDL_Surface* raster(int id, int w, int h, Uint32 format = SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = pixelOf(id, x, y);
    return s;
}

struct Pages : ::testing::Test {
    SDL_Surface* target = nullptr;
    SDL_Renderer* r = nullptr;
    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        r = SDL_CreateSoftwareRenderer(target);
        ASSERT_TRUE(r);
    }
    void TearDown() override {
        if (r) SDL_DestroyRenderer(r);
        SDL_FreeSurface(target);
    }
    // A page's pixels, copied one to one.
    std::vector<Uint32> read(SDL_Texture* page) {
        SDL_SetTextureBlendMode(page, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r, page, nullptr, nullptr);
        SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
        std::vector<Uint32> px(size_t(kWidth) * kHeight);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kWidth * 4);
        return px;
    }
};

// Rasters of many shapes, enough for a second page: each lies on its page whole, with a border
// of its own edge pixels, apart from every other and from the white block.
TEST_F(Pages, EachRasterLiesWholeWithABorderOfItsEdgesApartFromTheOthers) {
    TextureAtlas atlas(r);
    struct Added {
        int id, w, h;
        TextureAtlas::Place place;
    };
    std::vector<Added> added;
    const std::pair<int, int> shapes[] = {{1, 1}, {3, 200}, {200, 3}, {359, 359}, {17, 40}, {98, 98}, {130, 216}, {238, 238}};
    int id = 1;
    for (int round = 0; round < 8; ++round)
        for (auto [w, h] : shapes) {
            SDL_Surface* s = raster(id, w, h);
            added.push_back({id++, w, h, atlas.add(s)});
            SDL_FreeSurface(s);
            ASSERT_TRUE(added.back().place.tex) << w << " x " << h;
        }
    EXPECT_GE(atlas.pages(), 2u);
    EXPECT_LE(atlas.pages(), 4u) << "packed closely enough";
    for (const Added& a : added) {
        const SDL_Rect& at = a.place.area;
        EXPECT_EQ(at.w, a.w);
        EXPECT_EQ(at.h, a.h);
        EXPECT_TRUE(at.x >= 1 && at.y >= 1 && at.x + at.w + 1 <= kWidth && at.y + at.h + 1 <= kHeight) << "border on the page";
        const SDL_Rect padded{at.x - 1, at.y - 1, at.w + 2, at.h + 2};
        const SDL_Rect white{0, 0, 4, 4};
        SDL_Rect meet;
        EXPECT_FALSE(SDL_IntersectRect(&padded, &white, &meet)) << "over the white block";
        for (const Added& b : added) {
            if (b.id == a.id || b.place.tex != a.place.tex) continue;
            const SDL_Rect other{b.place.area.x - 1, b.place.area.y - 1, b.place.area.w + 2, b.place.area.h + 2};
            EXPECT_FALSE(SDL_IntersectRect(&padded, &other, &meet)) << a.id << " and " << b.id << " overlap";
        }
    }
    std::vector<SDL_Texture*> pages;
    for (const Added& a : added)
        if (std::find(pages.begin(), pages.end(), a.place.tex) == pages.end()) pages.push_back(a.place.tex);
    for (SDL_Texture* page : pages) {
        const std::vector<Uint32> px = read(page);
        SDL_Rect white;
        ASSERT_TRUE(atlas.white(page, white));
        for (int y = white.y - 1; y < white.y + white.h + 1; ++y)
            for (int x = white.x - 1; x < white.x + white.w + 1; ++x) ASSERT_EQ(px[size_t(y) * kWidth + x], 0xffffffffu) << "white block";
        for (const Added& a : added) {
            if (a.place.tex != page) continue;
            const SDL_Rect& at = a.place.area;
            for (int y = -1; y <= a.h; ++y)
                for (int x = -1; x <= a.w; ++x) {
                    const Uint32 want = pixelOf(a.id, std::clamp(x, 0, a.w - 1), std::clamp(y, 0, a.h - 1));
                    ASSERT_EQ(px[size_t(at.y + y) * kWidth + at.x + x], want) << "raster " << a.id << " at " << x << ", " << y;
                }
        }
    }
    SDL_Rect none;
    EXPECT_FALSE(atlas.white(nullptr, none));
}

// Not small, or not in the rasters' format: not on a page, and no page made for it.
TEST_F(Pages, LargeArtAndOtherFormatsStayOffThePages) {
    TextureAtlas atlas(r);
    const struct {
        int w, h;
        Uint32 format;
    } cases[] = {{kWidth - 1, 10, SDL_PIXELFORMAT_RGBA32}, {10, kHeight - 1, SDL_PIXELFORMAT_RGBA32},
                 {361, 361, SDL_PIXELFORMAT_RGBA32}, {64, 64, SDL_PIXELFORMAT_ARGB8888}};
    for (auto c : cases) {
        SDL_Surface* s = raster(1, c.w, c.h, c.format);
        EXPECT_FALSE(atlas.add(s).tex) << c.w << " x " << c.h;
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(atlas.pages(), 0u);
    EXPECT_FALSE(atlas.anyPage());
}

// Art that goes (a scene left) leaves its places to the art that comes: a full page whose art
// is removed takes new art again, and a place freed on a page in use holds a raster it fits.
TEST_F(Pages, FreedPlacesAndEmptiedPagesAreTakenAgain) {
    TextureAtlas atlas(r);
    std::vector<TextureAtlas::Place> placed;
    SDL_Surface* s = raster(7, 250, 250);
    for (int i = 0; i < 24; ++i) placed.push_back(atlas.add(s));  // places of 252: six rows of four
    ASSERT_TRUE(placed.back().tex);
    const size_t pages = atlas.pages();
    EXPECT_EQ(pages, 1u);
    for (int round = 0; round < 3; ++round) {
        for (auto& p : placed) atlas.remove(p);
        for (auto& p : placed) p = atlas.add(s);
        EXPECT_EQ(atlas.pages(), pages) << "round " << round;
    }
    // One freed on the full first page: a smaller raster takes its place, no new page.
    TextureAtlas::Place freed = placed[5];
    atlas.remove(freed);
    SDL_Surface* small = raster(8, 200, 100);
    TextureAtlas::Place taken = atlas.add(small);
    EXPECT_EQ(taken.tex, freed.tex);
    EXPECT_EQ(taken.area.x, freed.area.x);
    EXPECT_EQ(taken.area.y, freed.area.y);
    EXPECT_EQ(atlas.pages(), pages);
    SDL_FreeSurface(small);
    SDL_FreeSurface(s);
}

}  // namespace
