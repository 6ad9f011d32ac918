// Loaded before the C library (LD_PRELOAD), this makes the opens of one file fail with EMFILE from
// a chosen one on, as for a job that runs out of descriptors between two readings of its source.
// The file is the one whose path ends in FAILING_OPENS_FILE; its first FAILING_OPENS_AFTER opens
// (0 if unset) go through, and every later one fails. Without FAILING_OPENS_FILE it does nothing.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

static int opened;

// Whether this open of `path` must fail; counts the opens of the file.
static int Refused(const char* path) {
  const char* name = getenv("FAILING_OPENS_FILE");
  if (name == NULL || *name == '\0' || path == NULL) return 0;
  const size_t length = strlen(path);
  const size_t name_length = strlen(name);
  if (length < name_length || strcmp(path + length - name_length, name) != 0) return 0;
  const char* after = getenv("FAILING_OPENS_AFTER");
  return __atomic_fetch_add(&opened, 1, __ATOMIC_SEQ_CST) >= (after != NULL ? atoi(after) : 0);
}

int open(const char* path, int flags, ...) {
  if (Refused(path)) {
    errno = EMFILE;
    return -1;
  }
  // The mode is there only where the flags make a file.
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  int (*next)(const char*, int, mode_t) = (int (*)(const char*, int, mode_t))dlsym(RTLD_NEXT, "open");
  return next(path, flags, mode);
}

// The same call where the program asks for large files, as it always gets them here.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
