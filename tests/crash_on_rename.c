// Loaded before the C library (LD_PRELOAD), this makes the process crash as a fault would: once it
// has renamed CRASH_ON_RENAME_AFTER files (0 if unset) to names ending in CRASH_ON_RENAME_SUFFIX,
// the next such rename raises CRASH_ON_RENAME_SIGNAL (SIGSEGV if unset) before it renames anything,
// so that the job crashes while what it made is there. Without CRASH_ON_RENAME_SUFFIX it does
// nothing.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

static int renamed;

static void CountRename(const char* to) {
  const char* suffix = getenv("CRASH_ON_RENAME_SUFFIX");
  if (suffix == NULL || *suffix == '\0') return;
  const size_t length = strlen(to);
  const size_t suffix_length = strlen(suffix);
  if (length < suffix_length || strcmp(to + length - suffix_length, suffix) != 0) return;
  const char* after = getenv("CRASH_ON_RENAME_AFTER");
  if (__atomic_fetch_add(&renamed, 1, __ATOMIC_SEQ_CST) == (after != NULL ? atoi(after) : 0)) {
    const char* sig = getenv("CRASH_ON_RENAME_SIGNAL");
    raise(sig != NULL ? atoi(sig) : SIGSEGV);
  }
}

int rename(const char* from, const char* to) {
  static int (*real)(const char*, const char*);
  if (real == NULL) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  CountRename(to);
  return real(from, to);
}

int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
  static int (*real)(int, const char*, int, const char*, unsigned);
  if (real == NULL) {
    real = (int (*)(int, const char*, int, const char*, unsigned))dlsym(RTLD_NEXT, "renameat2");
  }
  CountRename(to);
  return real(from_folder, from, to_folder, to, flags);
}
