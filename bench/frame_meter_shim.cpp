// Preloaded into a window program (LD_PRELOAD), it measures frames the same way for any program:
// at each SDL_RenderPresent it notes the presenting (main) thread's CPU time, the process's CPU
// time and the clock. After FRAME_METER_SKIP frames (default 60) it measures FRAME_METER_FRAMES
// frames (default 300), then writes one line to the file named by FRAME_METER_OUT and ends the
// process at once:
//   frames <n> wall_ms <per frame> main_cpu_ms <per frame> process_cpu_ms <per frame>
//   worst_main_cpu_ms <longest frame> peak_mb <peak resident memory>
#include <SDL.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
double ms(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
long envLong(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atol(v) : fallback;
}
}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static const long skip = envLong("FRAME_METER_SKIP", 60), count = envLong("FRAME_METER_FRAMES", 300);
    static long frame = 0;
    static double wall0, main0, proc0, lastMain, worst = 0;
    real(renderer);
    const double mainNow = ms(CLOCK_THREAD_CPUTIME_ID);
    ++frame;
    if (frame == skip) {
        wall0 = ms(CLOCK_MONOTONIC);
        main0 = mainNow;
        proc0 = ms(CLOCK_PROCESS_CPUTIME_ID);
    } else if (frame > skip) {
        worst = std::max(worst, mainNow - lastMain);
    }
    lastMain = mainNow;
    if (frame < skip + count) return;
    const double n = double(count);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    if (const char* out = std::getenv("FRAME_METER_OUT"))
        if (FILE* f = std::fopen(out, "w")) {
            std::fprintf(f, "frames %ld wall_ms %.3f main_cpu_ms %.3f process_cpu_ms %.3f worst_main_cpu_ms %.3f peak_mb %.1f\n",
                         count, (ms(CLOCK_MONOTONIC) - wall0) / n, (mainNow - main0) / n,
                         (ms(CLOCK_PROCESS_CPUTIME_ID) - proc0) / n, worst, double(ru.ru_maxrss) / 1024.0);
            std::fclose(f);
        }
    _exit(0);
}
