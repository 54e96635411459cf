/* A library for LD_PRELOAD that notes each process that calls exit(): a line "exit PID" in the
   file named by TILEBOX_EXIT_PROBE, then the real exit. The window tests use it to see whether a
   copy of the program ran the exit-time clean-up. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

void exit(int code) {
  const char* path = getenv("TILEBOX_EXIT_PROBE");
  if (path != NULL) {
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      char line[32];
      int n = snprintf(line, sizeof line, "exit %d\n", (int)getpid());
      if (n > 0 && write(fd, line, (size_t)n) < 0) n = 0;
      close(fd);
    }
  }
  void (*real)(int) = (void (*)(int))dlsym(RTLD_NEXT, "exit");
  real(code);
  _exit(code); /* not reached */
}
