/* Start-up probe for bench/run.sh: preloaded into `tilebox`, it notes the wall-clock time of the
   first picture the program presents (its first SDL window update of a region) in the file named
   by TILEBOX_FIRST_FRAME_FILE, then passes every call on. Built by run.sh as a shared object. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef int (*UpdateRects)(void* window, const void* rects, int count);

static void NoteFirstFrame(void) {
  static int noted = 0;
  if (noted) return;
  noted = 1;
  const char* path = getenv("TILEBOX_FIRST_FRAME_FILE");
  if (!path) return;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  FILE* f = fopen(path, "w");
  if (!f) return;
  fprintf(f, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  fclose(f);
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static UpdateRects next = NULL;
  if (!next) next = (UpdateRects)dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
  NoteFirstFrame();
  return next(window, rects, count);
}
