/* Start-up and present probe for bench/run.sh: preloaded into `tilebox`, it notes when the first
   window shows its first picture (the first SDL window update after the window was shown; pictures
   drawn into a window still hidden do not count) in the file named by TILEBOX_FIRST_FRAME_FILE, as
   "WALL_CLOCK_NS MAIN_THREAD_CPU_NS", and keeps the number of presents so far in the file named by
   TILEBOX_PRESENT_COUNT_FILE; every call is passed on. Built by run.sh as a shared object. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef int (*UpdateRects)(void* window, const void* rects, int count);

static int shown = 0;

static void NoteFirstFrame(void) {
  static int noted = 0;
  if (noted || !shown) return;
  noted = 1;
  const char* path = getenv("TILEBOX_FIRST_FRAME_FILE");
  if (!path) return;
  struct timespec now, cpu;
  clock_gettime(CLOCK_REALTIME, &now);
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  FILE* f = fopen(path, "w");
  if (!f) return;
  fprintf(f, "%lld %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
          (long long)cpu.tv_sec * 1000000000LL + cpu.tv_nsec);
  fclose(f);
}

/* The count is rewritten in place, padded to a fixed width, so a reader never sees half a number. */
static void CountPresent(void) {
  static int fd = -2;
  static long long count = 0;
  if (fd == -2) {
    const char* path = getenv("TILEBOX_PRESENT_COUNT_FILE");
    fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
  }
  if (fd < 0) return;
  char text[24];
  int n = snprintf(text, sizeof text, "%20lld\n", ++count);
  if (pwrite(fd, text, (size_t)n, 0) != n) fd = -1;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static UpdateRects next = NULL;
  if (!next) next = (UpdateRects)dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
  NoteFirstFrame();
  CountPresent();
  return next(window, rects, count);
}

typedef void (*ShowWindow)(void* window);
typedef int (*UpdateWindow)(void* window);

void SDL_ShowWindow(void* window) {
  static ShowWindow next = NULL;
  if (!next) next = (ShowWindow)dlsym(RTLD_NEXT, "SDL_ShowWindow");
  next(window);
  shown = 1;
}

int SDL_UpdateWindowSurface(void* window) {
  static UpdateWindow next = NULL;
  if (!next) next = (UpdateWindow)dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  NoteFirstFrame();
  return next(window);
}
