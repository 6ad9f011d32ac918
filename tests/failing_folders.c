// Loaded before the C library (LD_PRELOAD), this makes every new folder inside the folder
// FAILING_FOLDERS_UNDER fail with EMLINK, as in a folder that holds as many folders as its file
// system allows, where files can still be made. Without FAILING_FOLDERS_UNDER it does nothing.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

static int Refused(const char* path) {
  const char* under = getenv("FAILING_FOLDERS_UNDER");
  if (under == NULL || *under == '\0' || path == NULL) return 0;
  const size_t length = strlen(under);
  if (strncmp(path, under, length) != 0 || path[length] != '/') return 0;
  errno = EMLINK;
  return 1;
}

int mkdir(const char* path, mode_t mode) {
  static int (*next)(const char*, mode_t);
  if (next == NULL) next = (int (*)(const char*, mode_t))dlsym(RTLD_NEXT, "mkdir");
  return Refused(path) ? -1 : next(path, mode);
}

// The C library makes the folder of mkdtemp without a call that could be taken here.
char* mkdtemp(char* pattern) {
  static char* (*next)(char*);
  if (next == NULL) next = (char* (*)(char*))dlsym(RTLD_NEXT, "mkdtemp");
  return Refused(pattern) ? NULL : next(pattern);
}
