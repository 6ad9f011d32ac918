// Loaded before the C library (LD_PRELOAD), this sends a signal to the process at a chosen moment:
// it counts the calls that open, make, rename, link or remove a file whose path begins with
// SIGNAL_AT_CALL_UNDER, and as the SIGNAL_AT_CALL-th of them begins (counted from 1) it sends
// SIGNAL_AT_CALL_SIGNAL (SIGTERM if unset). A fault is raised on the calling thread, as the fault
// of that call would be; any other signal goes to the process, as a service's stop does, and the
// call waits a moment (SIGNAL_AT_CALL_WAIT_MS, 50 if unset) for the stop to be taken before it
// goes on, or with 0 goes on at once, racing the stop as a job does. With SIGNAL_AT_CALL_COUNT it
// writes the number of such calls to that file as the process exits. Without SIGNAL_AT_CALL_UNDER
// it does nothing.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static int counted;

static int IsFault(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP ||
         sig == SIGSYS || sig == SIGABRT || sig == SIGXCPU;
}

static void Count(const char* path) {
  const char* under = getenv("SIGNAL_AT_CALL_UNDER");
  if (under == NULL || *under == '\0' || path == NULL) return;
  if (strncmp(path, under, strlen(under)) != 0) return;
  const int call = __atomic_add_fetch(&counted, 1, __ATOMIC_SEQ_CST);
  const char* at = getenv("SIGNAL_AT_CALL");
  if (at == NULL || atoi(at) != call) return;
  const char* name = getenv("SIGNAL_AT_CALL_SIGNAL");
  const int sig = name != NULL ? atoi(name) : SIGTERM;
  if (IsFault(sig)) {
    raise(sig);
    return;
  }
  kill(getpid(), sig);
  const char* wait = getenv("SIGNAL_AT_CALL_WAIT_MS");
  const long milliseconds = wait != NULL ? atol(wait) : 50;
  const struct timespec moment = {milliseconds / 1000, milliseconds % 1000 * 1000 * 1000};
  nanosleep(&moment, NULL);
}

static void CountTwo(const char* from, const char* to) {
  const char* under = getenv("SIGNAL_AT_CALL_UNDER");
  if (under != NULL && from != NULL && strncmp(from, under, strlen(under)) == 0) {
    Count(from);
  } else {
    Count(to);
  }
}

__attribute__((destructor)) static void WriteCount(void) {
  const char* file = getenv("SIGNAL_AT_CALL_COUNT");
  if (file == NULL || *file == '\0') return;
  FILE* out = fopen(file, "w");
  if (out == NULL) return;
  fprintf(out, "%d\n", __atomic_load_n(&counted, __ATOMIC_SEQ_CST));
  fclose(out);
}

// The C library's own function of `name`, of the pointer type `type`, looked up on its first call;
// the job's threads may make that call at once, so the pointer is kept atomically.
#define REAL(name, type)                                \
  static type found;                                    \
  type real = __atomic_load_n(&found, __ATOMIC_ACQUIRE); \
  if (real == NULL) {                                   \
    real = (type)dlsym(RTLD_NEXT, name);                \
    __atomic_store_n(&found, real, __ATOMIC_RELEASE);   \
  }

typedef int (*Open)(const char*, int, mode_t);
typedef int (*OpenAt)(int, const char*, int, mode_t);
typedef int (*Open2)(const char*, int);
typedef FILE* (*FOpen)(const char*, const char*);
typedef int (*MkDir)(const char*, mode_t);
typedef int (*MkDirAt)(int, const char*, mode_t);
typedef int (*OnePath)(const char*);
typedef int (*OnePathAt)(int, const char*, int);
typedef int (*Template)(char*);
typedef char* (*FolderTemplate)(char*);
typedef int (*TwoPaths)(const char*, const char*);
typedef int (*TwoPathsAt)(int, const char*, int, const char*);
typedef int (*TwoPathsAtFlags)(int, const char*, int, const char*, unsigned);
typedef int (*LinkAt)(int, const char*, int, const char*, int);

static mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

#define OPEN(name)                                \
  int name(const char* path, int flags, ...) {    \
    va_list arguments;                            \
    va_start(arguments, flags);                   \
    const mode_t mode = ModeOf(flags, arguments); \
    va_end(arguments);                            \
    REAL(#name, Open);                            \
    Count(path);                                  \
    return real(path, flags, mode);               \
  }
OPEN(open)
OPEN(open64)

#define OPENAT(name)                                       \
  int name(int folder, const char* path, int flags, ...) { \
    va_list arguments;                                     \
    va_start(arguments, flags);                            \
    const mode_t mode = ModeOf(flags, arguments);          \
    va_end(arguments);                                     \
    REAL(#name, OpenAt);                                   \
    Count(path);                                           \
    return real(folder, path, flags, mode);                \
  }
OPENAT(openat)
OPENAT(openat64)

#define OPEN_2(name)                      \
  int name(const char* path, int flags) { \
    REAL(#name, Open2);                   \
    Count(path);                          \
    return real(path, flags);             \
  }
OPEN_2(__open_2)
OPEN_2(__open64_2)

#define FOPEN(name)                                \
  FILE* name(const char* path, const char* mode) { \
    REAL(#name, FOpen);                            \
    Count(path);                                   \
    return real(path, mode);                       \
  }
FOPEN(fopen)
FOPEN(fopen64)

#define ONE_PATH(name, type, call, ...) \
  int name(__VA_ARGS__) {               \
    REAL(#name, type);                  \
    Count(path);                        \
    return real call;                   \
  }
ONE_PATH(mkdir, MkDir, (path, mode), const char* path, mode_t mode)
ONE_PATH(mkdirat, MkDirAt, (folder, path, mode), int folder, const char* path, mode_t mode)
ONE_PATH(unlink, OnePath, (path), const char* path)
ONE_PATH(unlinkat, OnePathAt, (folder, path, flags), int folder, const char* path, int flags)
ONE_PATH(rmdir, OnePath, (path), const char* path)
ONE_PATH(mkstemp, Template, (path), char* path)

char* mkdtemp(char* path) {
  REAL("mkdtemp", FolderTemplate);
  Count(path);
  return real(path);
}

// A call of two paths, counted by the first where it lies below SIGNAL_AT_CALL_UNDER, else by the
// second.
#define TWO_PATHS(name, type, call, ...) \
  int name(__VA_ARGS__) {                \
    REAL(#name, type);                   \
    CountTwo(from, to);                  \
    return real call;                    \
  }
TWO_PATHS(rename, TwoPaths, (from, to), const char* from, const char* to)
TWO_PATHS(renameat, TwoPathsAt, (from_folder, from, to_folder, to), int from_folder,
          const char* from, int to_folder, const char* to)
TWO_PATHS(renameat2, TwoPathsAtFlags, (from_folder, from, to_folder, to, flags), int from_folder,
          const char* from, int to_folder, const char* to, unsigned flags)
TWO_PATHS(link, TwoPaths, (from, to), const char* from, const char* to)
TWO_PATHS(linkat, LinkAt, (from_folder, from, to_folder, to, flags), int from_folder,
          const char* from, int to_folder, const char* to, int flags)

int symlink(const char* target, const char* path) {
  REAL("symlink", TwoPaths);
  Count(path);
  return real(target, path);
}
