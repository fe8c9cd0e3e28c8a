#include "platform/sdl/texture_atlas.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {
constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGBA32;  // the rasters' format
constexpr int kWhite = 4;  // the white block's side, at a page's top left corner
}  // namespace

// A page is filled bottom-left first along its skyline (the lowest free height of each run of
// columns); a freed place is taken again by a raster it can hold.
struct TextureAtlas::Page {
    SDL_Texture* tex = nullptr;
    struct Run {
        int x, y, w;  // columns x .. x + w are used down to row y
    };
    std::vector<Run> sky;
    std::vector<SDL_Rect> used, freed;

    void reset() {
        sky.assign(1, Run{0, 0, kWidth});
        used.clear();
        freed.clear();
        SDL_Rect white;
        take(kWhite, kWhite, white);  // at the top left corner
        used.clear();
    }

    // A place of w x h pixels, or false.
    bool take(int w, int h, SDL_Rect& at) {
        // A freed place that holds it, the smallest.
        auto best = freed.end();
        for (auto it = freed.begin(); it != freed.end(); ++it)
            if (it->w >= w && it->h >= h && (best == freed.end() || it->w * it->h < best->w * best->h)) best = it;
        if (best != freed.end()) {
            at = *best;
            freed.erase(best);
            used.push_back(at);
            return true;
        }
        // On the skyline: the place whose top is highest up the page, then leftmost.
        size_t pick = sky.size();
        int pickY = kHeight;
        for (size_t i = 0; i < sky.size(); ++i) {
            if (sky[i].x + w > kWidth) break;
            int y = 0;
            for (size_t j = i; j < sky.size() && sky[j].x < sky[i].x + w; ++j) y = std::max(y, sky[j].y);
            if (y + h <= kHeight && y < pickY) pick = i, pickY = y;
        }
        if (pick == sky.size()) return false;
        const int x = sky[pick].x;
        at = {x, pickY, w, h};
        used.push_back(at);
        // The runs under it give way to one run at its bottom.
        size_t k = pick;
        while (k < sky.size() && sky[k].x + sky[k].w <= x + w) ++k;
        if (k < sky.size() && sky[k].x < x + w) {
            const int cut = x + w - sky[k].x;
            sky[k].x += cut;
            sky[k].w -= cut;
        }
        sky.erase(sky.begin() + long(pick), sky.begin() + long(k));
        sky.insert(sky.begin() + long(pick), Run{x, pickY + h, w});
        for (size_t i = 0; i + 1 < sky.size();) {
            if (sky[i].y == sky[i + 1].y) {
                sky[i].w += sky[i + 1].w;
                sky.erase(sky.begin() + long(i) + 1);
            } else {
                ++i;
            }
        }
        return true;
    }
};

TextureAtlas::TextureAtlas(SDL_Renderer* renderer) : r_(renderer) {}

TextureAtlas::~TextureAtlas() {
    for (auto& p : pages_) SDL_DestroyTexture(p->tex);
}

TextureAtlas::Place TextureAtlas::add(const SDL_Surface* s) {
    if (!s || s->format->format != kFormat || s->w <= 0 || s->h <= 0) return {};
    const int w = s->w + 2, h = s->h + 2;  // with its border
    if (w > kWidth || h > kHeight || w * h > kMostPixels) return {};
    Page* page = nullptr;
    SDL_Rect at{};
    for (auto& p : pages_)
        if (p->take(w, h, at)) {
            page = p.get();
            break;
        }
    if (!page) {
        auto p = std::make_unique<Page>();
        p->tex = SDL_CreateTexture(r_, kFormat, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
        if (!p->tex) return {};
        SDL_SetTextureBlendMode(p->tex, SDL_BLENDMODE_BLEND);
        p->reset();
        const std::vector<Uint32> white(kWhite * kWhite, 0xffffffffu);
        const SDL_Rect block{0, 0, kWhite, kWhite};
        SDL_UpdateTexture(p->tex, &block, white.data(), kWhite * 4);
        if (!p->take(w, h, at)) {
            SDL_DestroyTexture(p->tex);
            return {};
        }
        pages_.push_back(std::move(p));
        page = pages_.back().get();
    }
    // The raster with a border of its edge pixels all round.
    padded_.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const int sy = std::clamp(y - 1, 0, s->h - 1);
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + size_t(sy) * s->pitch);
        Uint32* row = padded_.data() + size_t(y) * w;
        row[0] = src[0];
        std::memcpy(row + 1, src, size_t(s->w) * 4);
        row[w - 1] = src[s->w - 1];
    }
    const SDL_Rect dst{at.x, at.y, w, h};
    if (SDL_UpdateTexture(page->tex, &dst, padded_.data(), w * 4) != 0) {
        remove({page->tex, {at.x + 1, at.y + 1, s->w, s->h}});
        return {};
    }
    return {page->tex, {at.x + 1, at.y + 1, s->w, s->h}};
}

void TextureAtlas::remove(const Place& place) {
    for (auto& p : pages_) {
        if (p->tex != place.tex) continue;
        auto it = std::find_if(p->used.begin(), p->used.end(),
                               [&](const SDL_Rect& u) { return u.x == place.area.x - 1 && u.y == place.area.y - 1; });
        if (it == p->used.end()) return;
        p->freed.push_back(*it);
        p->used.erase(it);
        if (p->used.empty()) p->reset();  // all of it free again
        return;
    }
}

SDL_Texture* TextureAtlas::anyPage() const { return pages_.empty() ? nullptr : pages_.front()->tex; }

bool TextureAtlas::white(SDL_Texture* page, SDL_Rect& src) const {
    for (auto& p : pages_)
        if (p->tex == page) {
            src = {1, 1, kWhite - 2, kWhite - 2};  // inside the block: filtering sees only white
            return true;
        }
    return false;
}

}  // namespace eng
