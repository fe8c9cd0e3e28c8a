#pragma once
// Included by the file that defines main(), and by no other. On Android, SDL's Java activity
// loads the game as the shared library "main" and calls SDL_main: SDL_main.h renames main to
// it there. On desktops nothing changes.
#if defined(__ANDROID__)
#include <SDL_main.h>
#endif
