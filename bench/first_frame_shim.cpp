// Preloaded into a window program (LD_PRELOAD): at its first SDL_RenderPresent it writes the
// monotonic clock in nanoseconds to the file named by FIRST_FRAME_OUT, then ends the process
// at once, so start-up to the first frame on screen is measured the same way for any program.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (const char* out = std::getenv("FIRST_FRAME_OUT"))
        if (FILE* f = std::fopen(out, "w")) {
            std::fprintf(f, "%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
            std::fclose(f);
        }
    _exit(0);
}
