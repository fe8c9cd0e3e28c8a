#pragma once
// Included by the file that defines main(), and by no other. On Android, SDL's Java activity
// loads the game as the shared library "main" and calls SDL_main: SDL_main.h renames main to
// it there. On desktops nothing changes.
#if defined(__ANDROID__)
#include <SDL_main.h>
#endif

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace eng {
// The program's exit status at the end of a run that drew frames. In the browser main's stack
// was paused and resumed once a frame, so its return ends nothing there: this ends the program
// and hands the status to the page (Module.onExit).
inline int endOfRun(int code) {
#if defined(__EMSCRIPTEN__)
    emscripten_force_exit(code);
#endif
    return code;
}
}  // namespace eng
