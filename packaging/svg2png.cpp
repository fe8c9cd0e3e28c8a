// Build-time helper: rasterises an SVG file to a square PNG of the given size with SDL_image
// (the same rasteriser the game uses), for the desktop's fixed-size icons.
//
//   svg2png IN.svg OUT.png SIZE
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: svg2png IN.svg OUT.png SIZE\n");
        return 2;
    }
    int size = std::atoi(argv[3]);
    if (size <= 0 || size > 4096) {
        std::fprintf(stderr, "svg2png: bad size '%s'\n", argv[3]);
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "svg2png: %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(in, size, size);
    SDL_RWclose(in);
    if (!s) {
        std::fprintf(stderr, "svg2png: %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    int rc = IMG_SavePNG(s, argv[2]) == 0 ? 0 : 1;
    if (rc) std::fprintf(stderr, "svg2png: %s: %s\n", argv[2], IMG_GetError());
    SDL_FreeSurface(s);
    return rc;
}
