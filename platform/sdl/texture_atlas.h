#pragma once
// Small art shares a few large textures (pages), so that a frame's many small sprites take few
// draws: SDL's GL renderer hands copies from one texture, one after another, to the GL as one
// draw, and a software GL's cost is mostly per draw. Plain rectangles are drawn from a white
// block of a page, so they join the copies around them.
//
// Each raster sits on its page with a border of its own edge pixels, so that filtering at its
// edges samples what a texture of its own would give there (the GL clamps at a texture's edge).
// A page's texture is made once (on a software GL, making a texture costs about as much as
// uploading all of it) and reused when all of its art is gone.
#include <SDL.h>

#include <memory>
#include <vector>

namespace eng {

class TextureAtlas {
public:
    // A page's size: a hall's small art on screen fits one (1.5 M pixels; made in about 5 ms
    // on a software GL).
    static constexpr int kWidth = 1024, kHeight = 1536;
    // Art of at most this many pixels (with its border) goes on a page.
    static constexpr int kMostPixels = 1024 * 1024 / 8;

    explicit TextureAtlas(SDL_Renderer* renderer);  // does not own the renderer
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    struct Place {
        SDL_Texture* tex = nullptr;  // the page's; null: not on a page
        SDL_Rect area{};             // the raster's pixels on it
    };
    // The surface's pixels on a page (a new page when none has room); tex null when it is not
    // small or not in the pages' format, or no page can be made.
    Place add(const SDL_Surface* s);
    // Frees its pixels on the page.
    void remove(const Place& p);
    // A white block of `page` to draw a plain rectangle from, its colour the copy's tint; false
    // when `page` is none of these pages.
    bool white(SDL_Texture* page, SDL_Rect& src) const;
    // Any page (null: none yet).
    SDL_Texture* anyPage() const;
    size_t pages() const { return pages_.size(); }

private:
    struct Page;
    SDL_Renderer* r_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<Uint32> padded_;  // a raster with its border, reused
};

}  // namespace eng
